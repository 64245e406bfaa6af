#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "file_system.hpp"

namespace trovex::opener_utility {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::optional<std::string> current_directory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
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

BaseDirectories base_directories_from_environment() {
    return {variable("HOME"),          variable("XDG_CONFIG_HOME"), variable("XDG_CONFIG_DIRS"),
            variable("XDG_DATA_HOME"), variable("XDG_DATA_DIRS"),   variable("XDG_CURRENT_DESKTOP")};
}

}  // namespace trovex::opener_utility
