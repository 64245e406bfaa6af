#include "logging/file_sink.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "common/common.hpp"
#include "logging/logging.hpp"

namespace trovex::logging_detail {

std::string WriteError::description() const {
    return os_error == 0 ? std::string("failed to write whole buffer") : system_error_text(os_error);
}

FileSink::~FileSink() { close(descriptor_); }

std::optional<WriteError> FileSink::write_all(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return WriteError{errno, done};
        }
        if (written == 0) return WriteError{0, done};
        done += static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

std::variant<std::unique_ptr<FileSink>, OpenFailure> open_log_file(const std::string& path) {
    int descriptor;
    do {
        descriptor = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);  // a wait (a FIFO's, a slow file system's) cut by a signal
    if (descriptor < 0) return OpenFailure{errno};
    try {
        return std::make_unique<FileSink>(descriptor);
    } catch (...) {
        close(descriptor);
        throw;
    }
}

}  // namespace trovex::logging_detail
