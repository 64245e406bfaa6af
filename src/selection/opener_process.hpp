// The thin layer over process creation: start a program found on the search
// path and wait for it, for a bounded time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <variant>

namespace trovex::posix {

// A child that ran, with the raw status that waiting for it gave.
struct ChildEnded {
    int raw_status;
};

// A child that ran, but whose status was collected before the wait could take it:
// a host that ignores SIGCHLD has the system reap its children itself.
struct ChildStatusUnknown {};

// Starting the child, or waiting for it, failed with this error number.
struct SystemFailure {
    int error_number;
};

// A child that was still running when the wait gave up; it is reaped later.
struct ChildStillRunning {};

using ChildOutcome = std::variant<ChildEnded, ChildStatusUnknown, SystemFailure, ChildStillRunning>;

// [launcher thread] Starts `program`, searched on PATH as it is now (the C
// library's default path when PATH is unset), with the argument vector
// `arguments` (ended by a null pointer), the inherited environment and working
// directory, the null device as standard input, output and error, and SIGPIPE
// at its default disposition; then waits up to `wait_limit` for that child
// alone to end. A child that outlives the wait is left running and handed to
// reap_later.
ChildOutcome run_child(const char* program, char* const arguments[], std::chrono::milliseconds wait_limit);

// [any thread] Collects the end of `child` once it comes, from one thread of the
// process's own that ends when no such child is left, so that no zombie stays.
void reap_later(pid_t child);

}  // namespace trovex::posix
