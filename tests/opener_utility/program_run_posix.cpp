#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "program_run.hpp"

namespace trovex::opener_utility_testing {
namespace {

std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& text : texts) out.push_back(const_cast<char*>(text.c_str()));
    out.push_back(nullptr);
    return out;
}

// Whatever `descriptor` holds now, without waiting for more.
std::string drain(int descriptor) {
    std::string out;
    fcntl(descriptor, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(descriptor, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

// Drops the capabilities that override file permissions from this process and
// from all it runs: out of the bounding set, which root's programs would take
// them back from at exec, and out of the current sets. False when it cannot.
bool drop_file_privileges() {
    if (geteuid() != 0) return true;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~mask;
    data[0].permitted &= ~mask;
    data[0].inheritable &= ~mask;
    return syscall(SYS_capset, &header, data) == 0;
}

[[noreturn]] void become_program(const ProgramStart& start, int output, int error) {
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    const int null_input = open("/dev/null", O_RDONLY);
    dup2(null_input, STDIN_FILENO);
    if (chdir(start.directory.c_str()) != 0) _exit(126);
    if (start.without_file_privileges && !drop_file_privileges()) _exit(126);
    const std::vector<char*> argv = pointers(start.arguments);
    const std::vector<char*> envp = pointers(start.environment);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

}  // namespace

ProgramRun run_program(const ProgramStart& start) {
    int output[2];
    int error[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) become_program(start, output[1], error[1]);
    close(output[1]);
    close(error[1]);
    ProgramRun run;
    run.pid = child;
    // One line of output is all that trovex writes; a pipe holds far more, so
    // waiting first cannot block the child.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = drain(output[0]);
    run.error = drain(error[0]);
    close(output[0]);
    close(error[0]);
    return run;
}

}  // namespace trovex::opener_utility_testing
