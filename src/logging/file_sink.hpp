// The log file: opened once for appending, written only by the writer thread.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string_view>

#include "common/file_opening.hpp"
#include "logging/log_sink.hpp"

namespace trovex::logging_detail {

// The opened log file, closed when released.
class FileSink final : public LogSink {
public:
    explicit FileSink(FileDescriptor file) : file_(std::move(file)) {}

    std::optional<WriteError> write_all(std::string_view bytes) override;

private:
    FileDescriptor file_;
};

// What tells one file apart from every other, whatever path names it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct OpenedLogFile {
    std::unique_ptr<FileSink> sink;
    FileIdentity identity;
};

// [initialisation thread] Opens `path` write-only for appending, created when
// missing with the bits 0666 less the umask, and closed in child processes,
// without ever waiting on it. Throws LogSetupFailure("Failed to open log: ...")
// when it cannot be opened or is not a regular file.
OpenedLogFile open_log_file(std::string_view path);

}  // namespace trovex::logging_detail
