/*
 * Looks at paths through stat for the list file, following links so that a replaced target shows,
 * and through lstat for the listed files, so that a link with no target still counts as present.
 */
#include <sys/stat.h>

#include "recent/list_file.hpp"

namespace trovex::recent {

FileIdentity identity_from(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), status.st_size,
            status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::optional<FileIdentity> identity_of(const std::string& path) {
    struct stat status {};
    // Every failure gives nothing, a directory that may not be searched as much as a missing file.
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return identity_from(status);
}

std::optional<bool> is_directory_if_present(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return S_ISDIR(status.st_mode);
}

}  // namespace trovex::recent
