// The guard around every function that the launcher calls: no failure may unwind
// into the launcher, so an escaping failure ends the process instead.
#pragma once

#include <exception>
#include <utility>

namespace trovex::boundary {

// Where a guarded function is defined.
struct GuardSite {
    const char* file;
    unsigned line;
};

// [any thread] Reports a failure that escaped a guarded function and ends the
// process with exit status 1, running the normal exit handlers.
[[noreturn]] void end_process_after_failure(const char* failure_message, GuardSite where) noexcept;

// [any thread] Runs `body`; a failure escaping it ends the process. `where` is the
// guarded function's own definition, given by the caller's position.
template <class Body>
auto run_guarded(Body&& body, GuardSite where = {__builtin_FILE(), __builtin_LINE()}) noexcept
    -> decltype(std::forward<Body>(body)()) {
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& failure) {
        end_process_after_failure(failure.what(), where);
    } catch (...) {
        end_process_after_failure("unknown failure", where);
    }
}

}  // namespace trovex::boundary
