// The pieces of the loader's header that hold code: the module slot's lock, the
// loader's globals hook and the constructor's results.
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "lib/shared/library_header.hpp"

namespace trovex::lib {
namespace {

// The loader takes this lock only while it builds the entry table once, so a
// yielding spin lock is enough.
std::atomic_ref<std::uint64_t> lock_state(RawLock* lock) { return std::atomic_ref<std::uint64_t>(lock->state); }

// [loader]
bool try_lock(RawLock* lock) {
    std::uint64_t unlocked = 0;
    return lock_state(lock).compare_exchange_strong(unlocked, 1, std::memory_order_acquire);
}
// [loader]
void lock(RawLock* lock) {
    while (!try_lock(lock)) sched_yield();
}
// [loader]
void unlock(RawLock* lock) { lock_state(lock).store(0, std::memory_order_release); }
// The time `timeout` after now, or the clock's last time point for a timeout
// that reaches past it.
std::chrono::steady_clock::time_point deadline_after(Duration timeout) {
    using Clock = std::chrono::steady_clock;
    constexpr std::uint32_t NANOSECONDS_PER_SECOND = 1'000'000'000;
    const Clock::time_point now = Clock::now();
    const auto room = std::chrono::floor<std::chrono::seconds>(Clock::time_point::max() - now).count();
    const std::uint64_t carried = timeout.nanoseconds / NANOSECONDS_PER_SECOND;
    // Both sides are compared before they are added, so that nothing overflows.
    if (room <= 0 || timeout.seconds >= static_cast<std::uint64_t>(room) ||
        carried >= static_cast<std::uint64_t>(room) - timeout.seconds)
        return Clock::time_point::max();
    return now + std::chrono::seconds(timeout.seconds + carried) +
           std::chrono::nanoseconds(timeout.nanoseconds % NANOSECONDS_PER_SECOND);
}

// [loader]
bool try_lock_for(RawLock* lock, Duration timeout) {
    const auto deadline = deadline_after(timeout);
    while (!try_lock(lock)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        sched_yield();
    }
    return true;
}

}  // namespace

// The loader reads the lock's entries without their bitmap, so it never reads
// the layout description either.
constinit const LockOperations LOCK_OPERATIONS{0xF, nullptr, lock, try_lock, unlock, try_lock_for};

void initialise_globals(const LoaderGlobals*) {}

ConstructionResult constructed(const void* table) {
    ConstructionResult result{};
    result.tag = 0;
    result.payload.table = table;
    return result;
}

ConstructionResult construction_unwound() {
    ConstructionResult result{};
    result.tag = 1;
    result.payload.error.tag = 1;
    return result;
}

}  // namespace trovex::lib
