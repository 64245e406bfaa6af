// The log file: opened once for appending, written only by the writer thread.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "logging/log_sink.hpp"

namespace trovex::logging_detail {

// The opened log file, closed when released.
class FileSink final : public LogSink {
public:
    explicit FileSink(int descriptor) : descriptor_(descriptor) {}
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    std::optional<WriteError> write_all(std::string_view bytes) override;

private:
    int descriptor_;
};

// The system's error number of a failed opening.
struct OpenFailure {
    int os_error;
};

// [initialisation thread] Opens `path` write-only for appending, created when
// missing with the bits 0666 less the umask, and closed in child processes.
std::variant<std::unique_ptr<FileSink>, OpenFailure> open_log_file(const std::string& path);

}  // namespace trovex::logging_detail
