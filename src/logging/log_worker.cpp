#include "logging/log_worker.hpp"

#include <string>
#include <unistd.h>

namespace trovex::logging_detail {

LogWorker::LogWorker(std::shared_ptr<LineQueue> queue, std::shared_ptr<ShutdownHandOff> hand_off,
                     std::unique_ptr<LogSink> sink, std::shared_ptr<WriterProgress> progress)
    : queue_(std::move(queue)), hand_off_(std::move(hand_off)), sink_(std::move(sink)), progress_(std::move(progress)) {}

void LogWorker::run() {
    for (;;) {
        std::optional<QueuedMessage> first = queue_->pop_waiting();
        if (!first) break;  // no sending end left
        if (run_batch(std::move(*first))) break;
    }
    finish();
}

bool LogWorker::run_batch(QueuedMessage first) {
    Handled handled = handle(first);
    while (handled == Handled::LineAdded && !flush_target_reached()) {
        std::optional<QueuedMessage> next = queue_->try_pop();
        if (!next) break;
        handled = handle(*next);
    }
    // A failed write ends the batch at once and its error is dropped; what is
    // still buffered goes out with a later write.
    if (handled != Handled::WriteFailed) buffer_.write_out(*sink_);
    // Done with every message taken, written or lost, so the flush at exit does
    // not wait for lines that a failed write has given up.
    written_through_ = queue_->messages_taken();
    progress_->written_through.store(written_through_, std::memory_order_release);
    return handled == Handled::ShutdownRequested;
}

LogWorker::Handled LogWorker::handle(const QueuedMessage& message) {
    if (message.is_shutdown_request()) return Handled::ShutdownRequested;
    if (buffer_.add_line(*sink_, message.line())) return Handled::WriteFailed;
    return Handled::LineAdded;
}

bool LogWorker::flush_target_reached() const {
    const std::uint64_t target = progress_->flush_target.load(std::memory_order_relaxed);
    return written_through_ < target && queue_->messages_taken() >= target;
}

void LogWorker::finish() {
    hand_off_->take();
    if (auto failure = buffer_.write_out(*sink_)) {
        const std::string report = "Failed to flush. Error: " + failure->description() + "\n";
        [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, report.data(), report.size());
    }
    queue_->close_receiver();
    sink_.reset();  // closes the file
    progress_->finished.store(true, std::memory_order_release);
}

}  // namespace trovex::logging_detail
