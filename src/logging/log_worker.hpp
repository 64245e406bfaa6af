// The writer thread's loop: takes lines from the queue and writes them to the
// sink in batches, through a buffer of 8192 bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/line_queue.hpp"
#include "logging/log_sink.hpp"

namespace trovex::logging_detail {

inline constexpr std::size_t WRITE_BUFFER_CAPACITY = 8192;

class LogWorker {
public:
    LogWorker(std::shared_ptr<LineQueue> queue, std::unique_ptr<LogSink> sink);

    // [writer thread] Writes batches until the shutdown request or the loss of all
    // sending ends, then writes out the buffer once more, reporting its failure on
    // standard error, and releases the sink.
    void run();

private:
    // Returns whether the shutdown request was among `taken`.
    bool handle(const std::vector<LogMessage>& taken, bool ends_batch);
    // Copies `line` into the buffer when it fits the free space; otherwise writes the
    // buffered bytes first, then writes a line of the buffer's capacity or more
    // straight to the sink and copies a shorter one into the emptied buffer.
    std::optional<WriteError> add_line(std::string_view line);
    // Writes the buffered bytes; after a failure those that did not go out stay.
    std::optional<WriteError> write_out();
    void finish();

    std::shared_ptr<LineQueue> queue_;
    std::unique_ptr<LogSink> sink_;
    std::string buffer_;
    std::vector<LogMessage> taken_;
};

}  // namespace trovex::logging_detail
