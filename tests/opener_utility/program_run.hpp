// Running a program as the opener utility's tests run `trovex` and the launcher
// stand-in: with an environment of their own, in a chosen directory, perhaps as
// another user, with its output captured.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace trovex::opener_utility_testing {

struct ProgramStart {
    std::vector<std::string> arguments;    // the program's path first
    std::vector<std::string> environment;  // the whole environment, NAME=VALUE
    std::string directory = "/";
    std::optional<uid_t> user = std::nullopt;  // run as this user (and its group of the same number)
};

struct ProgramRun {
    int exit_status = -1;  // -1 when it did not end normally
    pid_t pid = 0;
    std::string output;
    std::string error;
};

// Runs the program and waits for it to end, then takes what it wrote: a process
// it started may keep the pipes open, and must not hold the test up.
ProgramRun run_program(const ProgramStart& start);

// A user without privileges, for runs in which a file must be unreadable even
// when the tests run as root: nobody, when we are root; else ourselves.
std::optional<uid_t> unprivileged_user();

}  // namespace trovex::opener_utility_testing
