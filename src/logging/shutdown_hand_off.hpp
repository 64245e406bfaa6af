// The zero-capacity channel from the guard to the writer thread: a hand-off is
// complete only when the writer thread takes it while the guard offers it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace trovex::logging_detail {

class ShutdownHandOff {
public:
    // [any thread] The guard's side: offers the hand-off and waits up to `limit` for
    // the writer thread to take it. Returns whether it was taken.
    bool offer_within(std::chrono::milliseconds limit);

    // [any thread] The guard lets go of its end; a waiting writer thread goes on.
    void close_guard_end();

    // [writer thread] Waits until the guard offers the hand-off, and takes it, or
    // until the guard's end is gone.
    void take();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool offered_ = false;
    bool taken_ = false;
    bool guard_end_closed_ = false;
};

}  // namespace trovex::logging_detail
