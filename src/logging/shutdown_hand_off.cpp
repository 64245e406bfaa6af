/*
 * Lets two threads meet over three flags guarded by one mutex, with each change announced through
 * the same condition variable.
 */
#include "logging/shutdown_hand_off.hpp"

namespace trovex::logging_detail {

bool ShutdownHandOff::offer_within(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    offered_ = true;
    changed_.notify_all();
    const bool taken = changed_.wait_for(lock, limit, [this] { return taken_; });
    // An offer that timed out is withdrawn, so a later take() does not accept it.
    offered_ = false;
    return taken;
}

void ShutdownHandOff::close_guard_end() {
    const std::lock_guard lock(mutex_);
    guard_end_closed_ = true;
    changed_.notify_all();
}

void ShutdownHandOff::take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return offered_ || guard_end_closed_; });
    if (offered_) {
        taken_ = true;
        changed_.notify_all();
    }
}

}  // namespace trovex::logging_detail
