// Reading a directory: the thin layer over the system, and the seam through
// which tests put a reader of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "browsing/listing.hpp"

namespace trovex::browsing {

// What tells one state of a directory from another.
struct DirectoryStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;

    bool operator==(const DirectoryStamp&) const = default;
};

// A directory as read once.
struct DirectoryContents {
    DirectoryStamp stamp;  // taken before the reading
    // Whether the stamp can vouch for the listing: the last change lies at least
    // the span of the coarsest timestamps a file system keeps before the reading
    // began, so no change after it can carry the same stamp.
    bool stamp_vouches = false;
    std::shared_ptr<const Listing> listing;
};

class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;

    // [listing thread] The stamp of `directory`; nothing when it cannot be had.
    virtual std::optional<DirectoryStamp> stamp(const std::string& directory) = 0;

    // [listing thread] The entries of `directory`, at most `byte_budget` bytes
    // of them; nothing when it cannot be listed.
    virtual std::optional<DirectoryContents> read(const std::string& directory, std::size_t byte_budget) = 0;
};

// The system's reader.
std::shared_ptr<DirectoryReader> system_directory_reader();

}  // namespace trovex::browsing
