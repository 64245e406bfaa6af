#include "logging/log_writer.hpp"

#include <system_error>
#include <thread>
#include <unistd.h>

#include "logging/exit_flush.hpp"
#include "logging/log_worker.hpp"
#include "logging/os_error.hpp"

namespace trovex {
namespace logging_detail {

LogWriter::LogWriter(std::shared_ptr<LineQueue> queue) : queue_(std::move(queue)) { queue_->add_sender(); }

LogWriter::~LogWriter() {
    if (queue_) queue_->remove_sender();
}

}  // namespace logging_detail

// What the guards of one writer share: a sending end of the queue and the thread's
// handle. The last guard's release shuts the writer thread down.
struct LogGuard::Worker {
    explicit Worker(std::shared_ptr<logging_detail::LineQueue> queue_in) : queue(std::move(queue_in)) {
        queue->add_sender();
    }

    // [initialisation thread] Asks the writer thread to end after what is queued,
    // waiting at most 100 ms for room in the queue and 1 s for the thread to end.
    ~Worker() {
        using namespace std::chrono_literals;
        if (thread.joinable()) {
            switch (queue->push_shutdown_request_within(100ms)) {
                case logging_detail::PushOutcome::Queued:
                    queue->wait_until_closed_within(1000ms);
                    break;
                case logging_detail::PushOutcome::Full: {
                    constexpr std::string_view report =
                        "Failed to send shutdown signal to logging worker. Error: Shutdown\n";
                    [[maybe_unused]] const ssize_t ignored = write(STDOUT_FILENO, report.data(), report.size());
                    break;
                }
                case logging_detail::PushOutcome::NoReceiver:
                    break;
            }
            thread.detach();
        }
        queue->remove_sender();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::shared_ptr<logging_detail::LineQueue> queue;
    std::thread thread;  // none only while the thread is being started
};

LogGuard::LogGuard(std::shared_ptr<Worker> worker) : worker_(std::move(worker)) {}
LogGuard::LogGuard(LogGuard&&) noexcept = default;
LogGuard& LogGuard::operator=(LogGuard&&) noexcept = default;
LogGuard::~LogGuard() = default;

namespace logging_detail {

StartedWriter start_log_writer(std::unique_ptr<LogSink> sink) {
    auto queue = std::make_shared<LineQueue>(LINE_QUEUE_CAPACITY);
    // The logger's sending end exists before the thread starts, so the writer
    // thread never finds the queue without senders at its first look.
    LogWriter writer(queue);
    auto guarded = std::make_shared<LogGuard::Worker>(queue);
    auto worker = std::make_unique<LogWorker>(queue, std::move(sink));
    try {
        guarded->thread = std::thread([worker = std::move(worker)] { worker->run(); });
    } catch (const std::system_error& failure) {
        throw LogSetupFailure("failed to spawn thread: " + os_error_record(failure.code().value()));
    }
    LogGuard guard(std::move(guarded));
    flush_at_exit(std::move(queue));
    return {std::move(writer), std::move(guard)};
}

}  // namespace logging_detail
}  // namespace trovex
