// Runs a command line through the shell and takes what it writes, for the tests
// that drive a built program as a user would.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace trovex::testing_support {

struct CommandRun {
    int exit_status = -1;  // -1 when it did not end normally
    std::string output;    // standard output and standard error together
};

// Runs `command` with its standard error joined to its standard output.
inline CommandRun run_shell_command(const std::string& command) {
    CommandRun run;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, count);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    return run;
}

// `text` quoted for the shell, so that it reaches the program as one argument, unchanged.
inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace trovex::testing_support
