// The walk's view of the system: the stamp of a directory and its entries, the
// thin layer over statx and getdents64.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "name_index/index_format.hpp"
#include "name_index/index_view.hpp"

namespace trovex::name_index {

// The entries of one directory as read: names one after another in `names`.
struct DirectoryListing {
    struct Entry {
        std::uint32_t name_offset;
        std::uint32_t name_length;
        EntryKind kind;
    };
    std::string names;
    std::vector<Entry> entries;

    std::string_view name(const Entry& entry) const { return {names.data() + entry.name_offset, entry.name_length}; }
};

struct DirectoryReading {
    DirectoryState state = DirectoryState::Gone;  // Listed, Unreadable, OtherFileSystem or Gone
    DirectoryStamp stamp;                         // taken before the entries were read
    bool stamp_vouches = false;                   // the last change lay a second or more before the reading
};

// [main thread] The stamp of the directory at `path`; a symbolic link is
// followed only when `follow` is set. Nothing when no directory is there.
std::optional<DirectoryStamp> directory_stamp(const char* path, bool follow);

// [main thread] Whether the directory at `path` still may not be read.
bool still_unreadable(const char* path, bool follow);

// [main thread] Reads the directory at `path` into `listing` (emptied first),
// without following a symbolic link unless `follow` is set. A directory on
// another device than `device`, when given, is not read: it is a mount point.
DirectoryReading read_directory(const char* path, bool follow, std::optional<std::uint64_t> device,
                                DirectoryListing& listing);

}  // namespace trovex::name_index
