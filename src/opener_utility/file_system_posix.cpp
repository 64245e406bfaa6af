/*
 * Asks POSIX about the current directory and about single paths, and hands failure back as a
 * value.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_system.hpp"

namespace trovex::opener_utility {

std::optional<std::string> current_directory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE only means that the path did not fit: 256 bytes become 512, then 1024, until it
        // does.
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

std::optional<int> lookup_error(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return std::nullopt;
    return errno;
}

}  // namespace trovex::opener_utility
