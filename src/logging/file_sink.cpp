/*
 * Opens the log and writes bytes through its one descriptor; setup failures throw, whereas a
 * failed write returns its error number with the count of bytes already written.
 */
#include "logging/file_sink.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <variant>

#include "common/common.hpp"
#include "logging/logging.hpp"
#include "logging/os_error.hpp"

namespace trovex::logging_detail {
std::string WriteError::description() const {
    return os_error == 0 ? std::string("failed to write whole buffer") : system_error_text(os_error);
}

std::optional<WriteError> FileSink::write_all(std::string_view bytes) {
    std::size_t done = 0;
    // A write may be partial: if 60 of 100 bytes go out, the next pass sends the last 40.
    while (done < bytes.size()) {
        const ssize_t written = write(file_.get(), bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return WriteError{errno, done};
        }
        // Zero sets no errno and could repeat forever, so it ends the loop as error 0, which
        // description() gives a fixed text.
        if (written == 0) return WriteError{0, done};
        done += static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

OpenedLogFile open_log_file(std::string_view path) {
    auto opened = open_regular_file(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) {
        throw LogSetupFailure("Failed to open log: " + open_failure_record(*failure));
    }
    FileDescriptor& file = std::get<FileDescriptor>(opened);
    struct stat status {};
    // Queried through the descriptor, so the identity is that of the opened file even if the path
    // is renamed meanwhile.
    if (fstat(file.get(), &status) != 0) throw LogSetupFailure("Failed to open log: " + os_error_record(errno));
    const FileIdentity identity{status.st_dev, status.st_ino};
    return {std::make_unique<FileSink>(std::move(file)), identity};
}

}  // namespace trovex::logging_detail
