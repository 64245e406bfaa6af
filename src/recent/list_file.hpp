// The thin POSIX layer under the list: its file read within bounds, what tells
// one version of it from another, and whether a listed file is still there.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace trovex::recent {

// Far above a list of years of use, low enough that no file exhausts memory.
inline constexpr std::size_t LIST_SIZE_LIMIT = 16 * 1024 * 1024;

// What tells one version of a file from another: writers replace the list whole,
// so a new version is a new inode, and a change in place shows in size or time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct NoFile {};

struct UnreadableFile {
    std::string reason;
};

struct FileBytes {
    FileIdentity identity;  // of the file the bytes were read from
    std::string bytes;
};

// [any thread] The identity of the file at `path` now, or nothing when there is none.
std::optional<FileIdentity> identity_of(const std::string& path);

// [any thread] The bytes of the regular file at `path`, read without ever waiting
// on a FIFO or a device, at most `limit` of them.
std::variant<FileBytes, NoFile, UnreadableFile> read_file_within(const std::string& path, std::size_t limit);

// [any thread] Whether something is at `path` (a link counts as itself), and
// whether it is a directory; nothing when there is nothing.
std::optional<bool> is_directory_if_present(const std::string& path);

}  // namespace trovex::recent
