// The non-blocking writer: the sending end that the logger holds, and the start
// of the writer thread with its guard.
#pragma once

#include <memory>
#include <string_view>

#include "logging/line_queue.hpp"
#include "logging/log_sink.hpp"
#include "logging/logging.hpp"

namespace trovex::logging_detail {

// A sending end of the line queue. Writing never waits and always succeeds: a line
// that finds the queue full or the writer thread gone is dropped.
class LogWriter {
public:
    explicit LogWriter(std::shared_ptr<LineQueue> queue);
    ~LogWriter();
    LogWriter(LogWriter&& other) noexcept = default;
    LogWriter& operator=(LogWriter&&) = delete;

    // [any thread] Queues a copy of one complete line, or drops it.
    void write_line(std::string_view line) const { queue_->push_or_drop(line); }

private:
    std::shared_ptr<LineQueue> queue_;
};

struct StartedWriter {
    LogWriter writer;
    LogGuard guard;
};

// [initialisation thread] Creates the line queue and starts the writer thread
// with `sink` behind its buffer. Throws LogSetupFailure("failed to spawn thread:
// ...") when the thread cannot start.
StartedWriter start_log_writer(std::unique_ptr<LogSink> sink);

}  // namespace trovex::logging_detail
