// Where the writer thread puts its bytes: the log file, or a stand-in in tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::logging_detail {

// A failed write: the system's error number (0 when a write took no bytes) and
// how many bytes went out before it failed.
struct WriteError {
    int os_error = 0;
    std::size_t bytes_written = 0;

    std::string description() const;
};

// The destination of the log's bytes; only the writer thread uses it.
class LogSink {
public:
    virtual ~LogSink() = default;

    // [writer thread] Writes all of `bytes`. Returns the failure, or nothing on success.
    virtual std::optional<WriteError> write_all(std::string_view bytes) = 0;
};

}  // namespace trovex::logging_detail
