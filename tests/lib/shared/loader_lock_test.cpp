#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <thread>

#include "lib/shared/library_header.hpp"

namespace trovex::lib {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t MOST_SECONDS = std::numeric_limits<std::uint64_t>::max();

// Whole seconds from now to the steady clock's end.
std::uint64_t seconds_left_on_the_clock() {
    using Clock = std::chrono::steady_clock;
    return static_cast<std::uint64_t>(
            std::chrono::floor<std::chrono::seconds>(Clock::time_point::max() - Clock::now()).count());
}

TEST(LoaderLock, ATimedLockWithATimeoutBeyondTheClockWaitsUntilItIsFree) {
    const Duration timeouts[] = {
        {MOST_SECONDS, 999'999'999},
        {std::uint64_t{1} << 63, 0},
        {std::uint64_t{1} << 34, 0},  // past the clock's end in nanoseconds, but not in seconds
        // Short of the end by a second, which its nanoseconds carry past.
        {seconds_left_on_the_clock() - 1, std::numeric_limits<std::uint32_t>::max()},
    };
    for (const Duration timeout : timeouts) {
        RawLock lock{0};
        ASSERT_TRUE(LOCK_OPERATIONS.try_lock(&lock));
        auto waiting = std::async(std::launch::async, [&] { return LOCK_OPERATIONS.try_lock_for(&lock, timeout); });
        std::this_thread::sleep_for(50ms);  // lets it reach its wait before the lock is free
        LOCK_OPERATIONS.unlock(&lock);
        EXPECT_TRUE(waiting.get()) << timeout.seconds << " s " << timeout.nanoseconds << " ns";
    }
}

TEST(LoaderLock, ATimedLockGivesUpAtItsTimeout) {
    RawLock lock{0};
    ASSERT_TRUE(LOCK_OPERATIONS.try_lock(&lock));
    EXPECT_FALSE(LOCK_OPERATIONS.try_lock_for(&lock, {0, 1'000'000}));
    LOCK_OPERATIONS.unlock(&lock);
    EXPECT_TRUE(LOCK_OPERATIONS.try_lock_for(&lock, {0, 0}));
}

}  // namespace
}  // namespace trovex::lib
