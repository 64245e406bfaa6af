#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/common.hpp"
#include "common/file_opening.hpp"
#include "file_system.hpp"

namespace trovex::opener_utility {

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

std::variant<std::string, NoFile, UnreadableFile> read_small_file(const std::string& path, std::size_t limit) {
    auto opened = open_regular_file(path, O_RDONLY);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) {
        if (failure->kind == FileOpenFailure::Kind::System &&
            (failure->error_number == ENOENT || failure->error_number == ENOTDIR))
            return NoFile{};
        return UnreadableFile{failure->text()};
    }
    const FileDescriptor& file = std::get<FileDescriptor>(opened);
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return UnreadableFile{system_error_text(errno)};
        if (count == 0) return content;
        if (static_cast<std::size_t>(count) > limit - content.size())
            return UnreadableFile{"larger than " + std::to_string(limit / (1024 * 1024)) + " MiB"};
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace trovex::opener_utility
