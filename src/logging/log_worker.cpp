#include "logging/log_worker.hpp"

#include <unistd.h>

#include <new>

namespace trovex::logging_detail {

LogWorker::LogWorker(std::shared_ptr<LineQueue> queue, std::unique_ptr<LogSink> sink)
    : queue_(std::move(queue)), sink_(std::move(sink)) {
    // All the room the writer thread needs, made here: it never allocates.
    buffer_.reserve(WRITE_BUFFER_CAPACITY);
    taken_.reserve(MOST_TAKEN_AT_ONCE);
}

void LogWorker::run() {
    while (std::optional<bool> ends_batch = queue_->take_waiting(taken_)) {
        if (handle(taken_, *ends_batch)) break;
    }
    finish();
}

bool LogWorker::handle(const std::vector<LogMessage>& taken, bool ends_batch) {
    // A failed write ends the batch at once and its error is dropped: the line is
    // lost, and what is still buffered goes out with a later write.
    bool last_write_failed = false;
    for (const LogMessage& message : taken) {
        if (message.is_shutdown_request) return true;
        last_write_failed = add_line(message.line).has_value();
    }
    if (!ends_batch && !last_write_failed) return false;
    if (!last_write_failed) static_cast<void>(write_out());
    // Done with every message taken, written or lost, so the flush at exit does
    // not wait for lines that a failed write has given up.
    queue_->mark_taken_written();
    return false;
}

std::optional<WriteError> LogWorker::add_line(std::string_view line) {
    if (line.size() > WRITE_BUFFER_CAPACITY - buffer_.size()) {
        if (auto failure = write_out()) return failure;
        if (line.size() >= WRITE_BUFFER_CAPACITY) return sink_->write_all(line);
    }
    buffer_.append(line);
    return std::nullopt;
}

std::optional<WriteError> LogWorker::write_out() {
    if (buffer_.empty()) return std::nullopt;
    auto failure = sink_->write_all(buffer_);
    buffer_.erase(0, failure ? failure->bytes_written : buffer_.size());
    return failure;
}

void LogWorker::finish() {
    if (auto failure = write_out()) {
        try {
            const std::string report = "Failed to flush. Error: " + failure->description() + "\n";
            [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, report.data(), report.size());
        } catch (const std::bad_alloc&) {
            // No memory for the report: the thread still ends as it should.
        }
    }
    sink_.reset();  // closes the file
    queue_->close_receiver();
}

}  // namespace trovex::logging_detail
