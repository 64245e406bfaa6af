/*
 * Starts a program with fork and execv and measures it from just before the fork until wait4 has
 * collected it, so process start and teardown are part of the time.
 */
#include "program_runs.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace trovex::name_index_bench {

ProgramTiming run_timed(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Runs in the child, so the parent's environment stays as it is; execv then passes the
        // additions on.
        for (const std::string& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    ProgramTiming timing;
    timing.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.peak_kilobytes = usage.ru_maxrss;
    // A program ended by a signal gives -1; 127 is what the child returns when execv fails.
    timing.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return timing;
}

}  // namespace trovex::name_index_bench
