// The thin layer over process creation: start a program found on the search
// path and wait for it.
#pragma once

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

using ChildOutcome = std::variant<ChildEnded, ChildStatusUnknown, SystemFailure>;

// [launcher thread] Starts `program`, searched on PATH as it is now (the C
// library's default path when PATH is unset), with the argument vector
// `arguments` (ended by a null pointer), the inherited environment and working
// directory, the null device as standard input, output and error, and SIGPIPE
// at its default disposition; then waits for that child alone to end.
ChildOutcome run_child(const char* program, char* const arguments[]);

}  // namespace trovex::posix
