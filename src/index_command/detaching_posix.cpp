#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/common.hpp"
#include "index_command/detaching.hpp"

namespace trovex::index_command {
namespace {

// From linux/ioprio.h, which the C library does not wrap.
constexpr int IOPRIO_WHO_PROCESS = 1;
constexpr int IOPRIO_CLASS_IDLE = 3;
constexpr int IOPRIO_CLASS_SHIFT = 13;
constexpr int IDLE_NICENESS = 19;

void use_null_streams() {
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(null, stream);
    if (null > STDERR_FILENO) ::close(null);
}

// A descriptor the caller left open, such as a pipe it reads to its end, would
// otherwise stay open for as long as the refresh runs.
void close_inherited_descriptors() {
    if (::close_range(STDERR_FILENO + 1, ~0U, 0) == 0) return;
    const long limit = std::clamp(::sysconf(_SC_OPEN_MAX), 1024L, 65536L);
    for (int descriptor = STDERR_FILENO + 1; descriptor < limit; ++descriptor) ::close(descriptor);
}

// Each step is a courtesy to the user's foreground work; one that the system
// refuses leaves the refresh as it is.
void lower_priorities() {
    ::setpriority(PRIO_PROCESS, 0, IDLE_NICENESS);
    const sched_param parameters{};
    ::sched_setscheduler(0, SCHED_IDLE, &parameters);
    ::syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, 0, IOPRIO_CLASS_IDLE << IOPRIO_CLASS_SHIFT);
}

}  // namespace

std::variant<DetachedSide, std::string> detach() {
    const pid_t child = ::fork();
    if (child < 0) return system_error_text(errno);
    if (child > 0) return DetachedSide::Caller;
    ::setsid();
    use_null_streams();
    close_inherited_descriptors();
    [[maybe_unused]] const int changed = ::chdir("/");
    lower_priorities();
    return DetachedSide::Detached;
}

}  // namespace trovex::index_command
