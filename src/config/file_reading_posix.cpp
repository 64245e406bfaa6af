#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/common.hpp"
#include "common/file_opening.hpp"
#include "config/file_reading.hpp"

namespace trovex::config_detail {

std::variant<std::string, ReadFailure> read_whole_file(const std::string& path) {
    std::variant<FileDescriptor, FileOpenFailure> opened = open_regular_file(path, O_RDONLY);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) return ReadFailure{failure->text()};
    const FileDescriptor& file = std::get<FileDescriptor>(opened);

    // The file's recorded size is not trusted (a growing file, or one in /proc
    // that reports none): reading stops one byte past the limit whatever it says.
    std::string contents(CONFIG_FILE_SIZE_LIMIT + 1, '\0');
    std::size_t used = 0;
    while (used < contents.size()) {
        const ssize_t count = ::read(file.get(), contents.data() + used, contents.size() - used);
        if (count < 0) {
            if (errno == EINTR) continue;
            return ReadFailure{system_error_text(errno)};
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    if (used > CONFIG_FILE_SIZE_LIMIT) return ReadFailure{"file is larger than 1 MiB, the most the plugin reads"};
    contents.resize(used);
    contents.shrink_to_fit();
    return contents;
}

}  // namespace trovex::config_detail
