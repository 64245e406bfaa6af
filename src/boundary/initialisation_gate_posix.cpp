#include "boundary/initialisation_gate.hpp"

#include <time.h>

namespace trovex::boundary {
namespace {

// The steady clock is the monotonic clock, whose time a condition wait takes.
timespec monotonic_time_of(std::chrono::steady_clock::time_point deadline) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    if (since_epoch.count() < 0) return {0, 0};
    return {static_cast<time_t>(since_epoch.count() / 1'000'000'000),
            static_cast<long>(since_epoch.count() % 1'000'000'000)};
}

}  // namespace

void InitialisationGate::begin() noexcept {
    pthread_mutex_lock(&lock_);
    ++pending_;
    pthread_mutex_unlock(&lock_);
}

void InitialisationGate::end() noexcept {
    pthread_mutex_lock(&lock_);
    --pending_;
    const bool idle = pending_ == 0;
    pthread_mutex_unlock(&lock_);
    if (idle) pthread_cond_broadcast(&ended_);
}

bool InitialisationGate::wait_until_idle(std::chrono::steady_clock::time_point deadline) noexcept {
    const timespec until = monotonic_time_of(deadline);
    pthread_mutex_lock(&lock_);
    // A wait interrupted or woken early is repeated until the deadline.
    while (pending_ != 0 && pthread_cond_clockwait(&ended_, &lock_, CLOCK_MONOTONIC, &until) == 0) {
    }
    const bool idle = pending_ == 0;
    pthread_mutex_unlock(&lock_);
    return idle;
}

}  // namespace trovex::boundary
