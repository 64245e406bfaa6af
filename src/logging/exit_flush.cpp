#include "logging/exit_flush.hpp"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace trovex::logging_detail {
namespace {

struct WatchList {
    std::mutex mutex;
    std::vector<std::shared_ptr<LineQueue>> queues;
    bool exit_handler_registered = false;
    pid_t process = 0;  // the process whose writers these are
};

// Never destroyed: the exit handler and writer threads may still use it while
// the process tears down its statics.
WatchList& watch_list() {
    static WatchList* const list = new WatchList;
    return *list;
}

// [any thread] The exit handler; it also runs after the operation guard's exit.
// A child forked from this process inherits the handler but not the writer
// threads, so it has nothing to wait for.
void write_out_before_exit() {
    if (getpid() != watch_list().process) return;
    write_out_watched_writers(std::chrono::milliseconds(1000));
}

}  // namespace

void flush_at_exit(std::shared_ptr<LineQueue> queue) {
    WatchList& list = watch_list();
    const std::lock_guard lock(list.mutex);
    std::erase_if(list.queues, [](const auto& watched) { return watched->closed(); });
    list.queues.push_back(std::move(queue));
    if (!list.exit_handler_registered) {
        list.exit_handler_registered = true;
        list.process = getpid();
        std::atexit(write_out_before_exit);
    }
}

void write_out_watched_writers(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::shared_ptr<LineQueue>> queues;
    {
        WatchList& list = watch_list();
        const std::lock_guard lock(list.mutex);
        queues = list.queues;
    }
    // A stalled writer thread cannot keep the process from ending: each wait ends
    // at the deadline.
    for (const auto& queue : queues) queue->wait_until_written(deadline);
}

}  // namespace trovex::logging_detail
