// The thin POSIX layer under the list: what tells one version of its file from
// another, and whether a listed file is still there.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

// The identity of the file of `status`.
FileIdentity identity_from(const struct stat& status);

// [any thread] The identity of the file at `path` now, or nothing when there is none.
std::optional<FileIdentity> identity_of(const std::string& path);

// [any thread] Whether something is at `path` (a link counts as itself), and
// whether it is a directory; nothing when there is nothing.
std::optional<bool> is_directory_if_present(const std::string& path);

}  // namespace trovex::recent
