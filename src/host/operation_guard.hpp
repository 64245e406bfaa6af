// The guard around every function that the launcher calls: no failure may unwind
// into the launcher, so an escaping failure ends the process instead.
#pragma once

#include <exception>
#include <source_location>
#include <utility>

namespace trovex::host {

// [any thread] Reports a failure that escaped a guarded function and ends the
// process with exit status 1, running the normal exit handlers.
[[noreturn]] void end_process_after_failure(const char* failure_message, const std::source_location& where) noexcept;

// [any thread] Runs `body`; a failure escaping it ends the process. `where` is the
// guarded function's own definition, given by the caller's position.
template <class Body>
auto run_guarded(Body&& body, std::source_location where = std::source_location::current()) noexcept
    -> decltype(std::forward<Body>(body)()) {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& failure) {
        end_process_after_failure(failure.what(), where);
    } catch (...) {
        end_process_after_failure("unknown failure", where);
    }
}

}  // namespace trovex::host
