// The process-wide value that initialisation builds and every query reads: a
// reader-writer lock around an optional value, replaced by each completed
// initialisation. It knows nothing of what it holds.
#pragma once

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

#include "boundary/initialisation_gate.hpp"
#include "boundary/plugin_name.hpp"
#include "boundary/records.hpp"
#include "boundary/strings.hpp"

namespace trovex::boundary {

template <class Held>
class SharedState {
public:
    // Builds the value from the configuration directory; may take long and may throw.
    using Build = Held (*)(std::string_view directory);

    // [launcher thread] Starts a detached thread that owns `directory`, builds a
    // new value with `build` while holding the write lock, and stores it. Returns
    // at once. A failed build keeps the value in force, if any.
    void start_initialisation(FfiString directory, Build build) {
        gate_.begin();
        try {
            std::thread([this, directory, build] { run_initialisation(directory, build); }).detach();
        } catch (...) {
            gate_.end();
            throw;
        }
    }

    // [query thread] Runs `read` with the value in force, null while there is
    // none, under the read lock. Waits first for the initialisations begun and
    // not yet ended, and for nothing after `deadline`: `read` then gets null.
    template <class Read>
    decltype(auto) read_once_initialised(std::chrono::steady_clock::time_point deadline, Read&& read) {
        std::shared_lock lock(lock_, std::defer_lock);
        if (gate_.wait_until_idle(deadline)) static_cast<void>(lock.try_lock_until(deadline));
        return std::forward<Read>(read)(lock.owns_lock() ? static_cast<const Held*>(held_) : nullptr);
    }

private:
    // [initialisation thread]
    void run_initialisation(FfiString directory, Build build) noexcept {
        Held* earlier = nullptr;
        {
            std::unique_lock lock(lock_);
            try {
                auto fresh = std::make_unique<Held>(build(view_of(directory)));
                earlier = std::exchange(held_, fresh.release());
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "%s: initialisation failed: %s\n", PLUGIN_NAME, failure.what());
            } catch (...) {
                std::fprintf(stderr, "%s: initialisation failed: unknown failure\n", PLUGIN_NAME);
            }
            release_string(directory);
        }
        gate_.end();
        // Its release can wait for its log writer; no query waits with it.
        delete earlier;
    }

    std::shared_timed_mutex lock_;
    Held* held_ = nullptr;  // owned; none until an initialisation has completed
    InitialisationGate gate_;
};

}  // namespace trovex::boundary
