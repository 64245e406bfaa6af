// Running a program as the opener utility's tests run `trovex` and the launcher
// stand-in: with an environment of their own, in a chosen directory, perhaps
// without the privilege of reading every file, with its output captured.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace trovex::opener_utility_testing {

struct ProgramStart {
    std::vector<std::string> arguments;    // the program's path first
    std::vector<std::string> environment;  // the whole environment, NAME=VALUE
    std::string directory = "/";
    // Without the capabilities that let root read any file, so that a file
    // without read permission is unreadable even when the tests run as root.
    bool without_file_privileges = false;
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

}  // namespace trovex::opener_utility_testing
