#include "logging/log_writer.hpp"

#include <system_error>
#include <thread>
#include <unistd.h>

#include "logging/exit_flush.hpp"
#include "logging/log_worker.hpp"
#include "logging/logging.hpp"
#include "logging/os_error.hpp"
#include "logging/shutdown_hand_off.hpp"

namespace trovex {
namespace logging_detail {

LogWriter::LogWriter(std::shared_ptr<LineQueue> queue) : queue_(std::move(queue)) { queue_->add_sender(); }

LogWriter::~LogWriter() {
    if (queue_) queue_->remove_sender();
}

void LogWriter::write_line(std::string_view line) const {
    QueuedMessage message = queue_->copy_of_line(line);
    queue_->try_push(message);
}

}  // namespace logging_detail

namespace {

void print_to(int stream, std::string_view text) {
    [[maybe_unused]] const ssize_t ignored = write(stream, text.data(), text.size());
}

}  // namespace

// The guard's ends: a sending end of the queue, the hand-off, the thread's handle.
// Releasing them, however the guard goes (destroyed or assigned over), shuts the
// writer thread down.
struct LogGuard::Worker {
    Worker(std::shared_ptr<logging_detail::LineQueue> queue_in,
           std::shared_ptr<logging_detail::ShutdownHandOff> hand_off_in, std::thread thread_in)
        : queue(std::move(queue_in)), hand_off(std::move(hand_off_in)), thread(std::move(thread_in)) {
        queue->add_sender();
    }

    // [initialisation thread] Asks the writer thread to end after what is queued,
    // waiting at most 100 ms for room in the queue and 1 s for the hand-off.
    ~Worker() {
        using namespace std::chrono_literals;
        auto request = logging_detail::QueuedMessage::shutdown_request();
        switch (queue->push_within(request, 100ms)) {
            case logging_detail::PushOutcome::Queued:
                hand_off->offer_within(1000ms);
                break;
            case logging_detail::PushOutcome::Full:
                print_to(STDOUT_FILENO, "Failed to send shutdown signal to logging worker. Error: Shutdown\n");
                break;
            case logging_detail::PushOutcome::NoReceiver:
                break;
        }
        thread.detach();
        queue->remove_sender();
        hand_off->close_guard_end();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::shared_ptr<logging_detail::LineQueue> queue;
    std::shared_ptr<logging_detail::ShutdownHandOff> hand_off;
    std::thread thread;
};

LogGuard::LogGuard(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}
LogGuard::LogGuard(LogGuard&&) noexcept = default;
LogGuard& LogGuard::operator=(LogGuard&&) noexcept = default;
LogGuard::~LogGuard() = default;

namespace logging_detail {

StartedWriter start_log_writer(std::unique_ptr<LogSink> sink) {
    auto queue = std::make_shared<LineQueue>(LINE_QUEUE_CAPACITY);
    auto hand_off = std::make_shared<ShutdownHandOff>();
    auto progress = std::make_shared<WriterProgress>();
    // The logger's sending end exists before the thread starts, so the writer
    // thread never finds the queue without senders at its first look.
    LogWriter writer(queue);
    auto worker = std::make_unique<LogWorker>(queue, hand_off, std::move(sink), progress);
    std::thread thread;
    try {
        thread = std::thread([worker = std::move(worker)] { worker->run(); });
    } catch (const std::system_error& failure) {
        throw LogSetupFailure("failed to spawn thread: " + os_error_record(failure.code().value()));
    }
    flush_at_exit(queue, std::move(progress));
    return {std::move(writer), LogGuard(std::make_unique<LogGuard::Worker>(queue, std::move(hand_off), std::move(thread)))};
}

}  // namespace logging_detail
}  // namespace trovex
