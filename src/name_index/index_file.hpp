// The index on disk: mapped for reading in place, and replaced whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "name_index/index_contents.hpp"
#include "name_index/index_view.hpp"

namespace trovex::name_index {

// What tells one index file from another: a new index is a new inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_nanoseconds = 0;
    std::uint64_t size = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Why an index cannot be read.
struct IndexOpenFailure {
    enum class Kind {
        Missing,    // there is no index yet
        Unusable,   // it cannot be opened, or is no regular file
        Damaged,    // it is not an index, or a damaged one
    };
    Kind kind;
    std::string reason;  // e.g. "not a regular file but a FIFO"
};

// An index mapped read-only. Its view stays intact when the file is replaced.
class MappedIndex {
public:
    // [any thread] Opens, maps and checks the index at `path`, in constant time;
    // never waits on a FIFO or a device.
    static std::variant<MappedIndex, IndexOpenFailure> open(const std::string& path);

    MappedIndex(MappedIndex&& other) noexcept;
    MappedIndex& operator=(MappedIndex&& other) noexcept;
    MappedIndex(const MappedIndex&) = delete;
    MappedIndex& operator=(const MappedIndex&) = delete;
    ~MappedIndex();

    const IndexView& view() const { return view_; }
    const FileIdentity& identity() const { return identity_; }

    // Lets go of the pages wholly inside the range of the file from `from` to
    // `to`: they are read from the file again if they are needed again.
    void let_go(std::uint64_t from, std::uint64_t to) const;

    // Maps the pages that hold the range of the file from `from` to `to` ahead
    // of their first reading, where the system can; may wait on the file's
    // file system as a reading of them would.
    void map_ahead(std::uint64_t from, std::uint64_t to) const;

private:
    MappedIndex(void* mapping, std::size_t size, IndexView view, FileIdentity identity)
        : mapping_(mapping), size_(size), view_(view), identity_(identity) {}

    void* mapping_;
    std::size_t size_;
    IndexView view_;
    FileIdentity identity_;
};

// [any thread] The identity of the file at `path` (one stat, links not
// followed); nothing when there is none.
std::optional<FileIdentity> file_identity(const std::string& path);

// [main thread, index lock held] Writes `contents` to a new file beside `path`
// with large writes, flushes it and renames it to `path`, so that a reader sees
// the old index or the new one whole. Gives why when it fails; the old one then
// stays. New files that a refresh ended mid-write left beside it go first.
std::optional<std::string> replace_index_file(const std::string& path, const IndexContents& contents);

// [main thread] Makes `directory` and its missing parents, each of mode 0700;
// gives why when it cannot.
std::optional<std::string> make_private_directory(const std::string& directory);

}  // namespace trovex::name_index
