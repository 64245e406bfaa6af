// The children that outlived the plugin's wait: one thread of the process's own
// looks at them now and then and collects each end, and ends itself when none
// is left, so that no zombie stays and no thread idles in the launcher.
#include <errno.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "selection/opener_process.hpp"

namespace trovex::posix {
namespace {

constexpr std::chrono::milliseconds LOOK_INTERVAL{200};

struct PendingChildren {
    std::mutex lock;
    std::vector<pid_t> children;
    bool reaper_running = false;
};

// Never destroyed: the reaper thread may still use it while the process exits.
PendingChildren& pending_children() {
    static PendingChildren* const pending = new PendingChildren;
    return *pending;
}

// True once `child` needs no more looking at: it was reaped, or its end went
// elsewhere (a host that ignores SIGCHLD).
bool collected(pid_t child) {
    const pid_t ended = waitpid(child, nullptr, WNOHANG);
    return ended == child || (ended == -1 && errno != EINTR);
}

// [reaper thread]
void reap_pending() {
    PendingChildren& pending = pending_children();
    for (;;) {
        {
            const std::lock_guard guard(pending.lock);
            std::erase_if(pending.children, collected);
            if (pending.children.empty()) {
                pending.reaper_running = false;
                return;
            }
        }
        std::this_thread::sleep_for(LOOK_INTERVAL);
    }
}

}  // namespace

void reap_later(pid_t child) {
    PendingChildren& pending = pending_children();
    const std::lock_guard guard(pending.lock);
    pending.children.push_back(child);
    if (pending.reaper_running) return;
    try {
        std::thread(reap_pending).detach();
        pending.reaper_running = true;
    } catch (const std::system_error&) {
        // No thread now: the child waits for the next call to start one.
    }
}

}  // namespace trovex::posix
