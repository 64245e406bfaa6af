/*
 * Runs the time limit on a second thread that sleeps on a condition variable until it is disarmed
 * or the limit passes. The flag and the wait share one mutex, so either the disarming or the
 * ending of the process wins, not both.
 */
#include <unistd.h>

#include "choice_watchdog.hpp"

namespace trovex::opener_utility {
namespace {

void write_all(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0) return;
        written += static_cast<std::size_t>(count);
    }
}

}  // namespace

ChoiceWatchdog::ChoiceWatchdog(std::chrono::milliseconds limit, std::string line, int exit_status) {
    thread_ = std::thread([this, limit, line = std::move(line), exit_status] {
        std::unique_lock guard(lock_);
        // The predicate covers a disarm that comes before the wait begins, and spurious wake-ups.
        if (disarmed_signal_.wait_for(guard, limit, [this] { return disarmed_; })) return;
        // The lock stays held: the main thread can no longer disarm, and _exit
        // ends it wherever it waits.
        write_all(STDERR_FILENO, line);
        ::_exit(exit_status);
    });
}

ChoiceWatchdog::~ChoiceWatchdog() { disarm(); }

void ChoiceWatchdog::disarm() {
    {
        const std::lock_guard guard(lock_);
        disarmed_ = true;
    }
    disarmed_signal_.notify_all();
    // After the first call the thread is no longer joinable, so the destructor may disarm again.
    if (thread_.joinable()) thread_.join();
}

}  // namespace trovex::opener_utility
