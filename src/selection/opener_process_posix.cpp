#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "selection/opener_process.hpp"

extern char** environ;

namespace trovex::posix {
namespace {

constexpr const char* NULL_DEVICE = "/dev/null";

// The child's standard streams, all on the null device: nothing the child or
// its descendants write can fill a pipe or hold the launcher up.
class NullStreams {
public:
    NullStreams() { initialised_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~NullStreams() {
        if (initialised_) posix_spawn_file_actions_destroy(&actions_);
    }
    NullStreams(const NullStreams&) = delete;
    NullStreams& operator=(const NullStreams&) = delete;

    // 0 when the actions are ready, else the error number.
    int prepare() {
        if (!initialised_) return ENOMEM;
        if (const int error = posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, NULL_DEVICE, O_RDONLY, 0))
            return error;
        if (const int error = posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, NULL_DEVICE, O_WRONLY, 0))
            return error;
        return posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool initialised_ = false;
};

// The child's attributes: SIGPIPE back at its default, nothing else changed.
class DefaultSigpipe {
public:
    DefaultSigpipe() { initialised_ = posix_spawnattr_init(&attributes_) == 0; }
    ~DefaultSigpipe() {
        if (initialised_) posix_spawnattr_destroy(&attributes_);
    }
    DefaultSigpipe(const DefaultSigpipe&) = delete;
    DefaultSigpipe& operator=(const DefaultSigpipe&) = delete;

    // 0 when the attributes are ready, else the error number.
    int prepare() {
        if (!initialised_) return ENOMEM;
        sigset_t defaulted;
        sigemptyset(&defaulted);
        sigaddset(&defaulted, SIGPIPE);
        if (const int error = posix_spawnattr_setsigdefault(&attributes_, &defaulted)) return error;
        return posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
    }
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool initialised_ = false;
};

// Most openers end within a few tens of milliseconds: the pauses between looks
// start short and grow, so that a quick end is seen at once and a slow one
// costs few wake-ups.
constexpr std::chrono::milliseconds FIRST_PAUSE{1};
constexpr std::chrono::milliseconds LONGEST_PAUSE{25};

ChildOutcome wait_for(pid_t child, std::chrono::milliseconds wait_limit) {
    const auto deadline = std::chrono::steady_clock::now() + wait_limit;
    std::chrono::milliseconds pause = FIRST_PAUSE;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return ChildEnded{status};
        // The child was started, so ECHILD means that its status went elsewhere.
        if (ended == -1 && errno == ECHILD) return ChildStatusUnknown{};
        if (ended == -1 && errno != EINTR) return SystemFailure{errno};
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, LONGEST_PAUSE);
    }
    reap_later(child);
    return ChildStillRunning{};
}

}  // namespace

ChildOutcome run_child(const char* program, char* const arguments[], std::chrono::milliseconds wait_limit) {
    NullStreams streams;
    if (const int error = streams.prepare()) return SystemFailure{error};
    DefaultSigpipe attributes;
    if (const int error = attributes.prepare()) return SystemFailure{error};
    pid_t child = 0;
    if (const int error = posix_spawnp(&child, program, streams.get(), attributes.get(), arguments, environ))
        return SystemFailure{error};
    return wait_for(child, wait_limit);
}

}  // namespace trovex::posix
