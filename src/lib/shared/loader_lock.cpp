// The pieces of the loader's header that hold code: the module slot's lock, the
// loader's globals hook and the constructor's results.
#include <sched.h>

#include <atomic>
#include <chrono>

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
// [loader]
bool try_lock_for(RawLock* lock, Duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout.seconds) +
                          std::chrono::nanoseconds(timeout.nanoseconds);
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
