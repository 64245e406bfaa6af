// The one exported symbol: the header that the launcher's loader reads. All of
// it is constant data, ready before any code of the plugin runs.
#include "lib/library_header.hpp"
#include "lib/plugin_layout.hpp"

#include <sched.h>

#include <atomic>
#include <chrono>

namespace trovex::lib {
namespace {

constexpr char INTERFACE_NAME[] = "anyrun_plugin";
constexpr char INTERFACE_VERSION[] = "0.1.0";

constexpr LoaderText text_of(const char* text, std::uint64_t length) { return {text, length}; }

// [loader] Nothing of the loader's process-wide state is needed here.
void initialise_globals(const LoaderGlobals*) {}

// The loader takes this lock only while it builds the entry table once, so a
// yielding spin lock is enough.
std::atomic_ref<std::uint64_t> lock_state(RawLock* lock) { return std::atomic_ref<std::uint64_t>(lock->state); }

bool try_lock(RawLock* lock) {
    std::uint64_t unlocked = 0;
    return lock_state(lock).compare_exchange_strong(unlocked, 1, std::memory_order_acquire);
}
void lock(RawLock* lock) {
    while (!try_lock(lock)) sched_yield();
}
void unlock(RawLock* lock) { lock_state(lock).store(0, std::memory_order_release); }
bool try_lock_for(RawLock* lock, Duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout.seconds) +
                          std::chrono::nanoseconds(timeout.nanoseconds);
    while (!try_lock(lock)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        sched_yield();
    }
    return true;
}

// The loader reads the lock's entries without their bitmap, so it never reads
// the layout description either.
constinit const LockOperations LOCK_OPERATIONS{0xF, nullptr, lock, try_lock, unlock, try_lock_for};

ConstructionResult construct() { return construct_entry_table(); }

}  // namespace
}  // namespace trovex::lib

extern "C" {
__attribute__((visibility("default"))) constinit trovex::lib::LibraryHeader _1as_0lib_1header_0root_bmodule_bloader{
        .abi = {{'a', 'b', 'i', ' ', 's', 't', 'a', 'b', 'l', 'e', ' ', 'l', 'i', 'b', 'r', 'a',
                 'r', 'y', ' ', 'f', 'o', 'r', ' ', 'R', 'u', 's', 't', ' ', ' ', ' ', ' ', ' '},
                0, 11},
        .constants = {trovex::lib::text_of(trovex::lib::INTERFACE_NAME, 13),
                      trovex::lib::text_of(trovex::lib::INTERFACE_NAME, 13),
                      trovex::lib::text_of(trovex::lib::INTERFACE_VERSION, 5),
                      {0, &trovex::lib::PLUGIN_REFERENCE_LAYOUT},  // present: the loader compares it with its own
                      &trovex::lib::CALLING_CONVENTION_TESTS},
        .initialise_globals = trovex::lib::initialise_globals,
        .slot = {nullptr, {0}, &trovex::lib::LOCK_OPERATIONS},
        .construct = trovex::lib::construct,
    };
}
