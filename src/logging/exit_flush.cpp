#include "logging/exit_flush.hpp"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace trovex::logging_detail {
namespace {

struct WatchedWriter {
    std::shared_ptr<LineQueue> queue;
    std::shared_ptr<WriterProgress> progress;
    std::uint64_t target = 0;
};

struct WatchList {
    std::mutex mutex;
    std::vector<WatchedWriter> writers;
    bool exit_handler_registered = false;
    pid_t process = 0;  // the process whose writers these are
};

// Never destroyed: the exit handler and writer threads may still use it while
// the process tears down its statics.
WatchList& watch_list() {
    static WatchList* const list = new WatchList;
    return *list;
}

bool has_finished(const WatchedWriter& writer) { return writer.progress->finished.load(std::memory_order_acquire); }

bool has_written_target(const WatchedWriter& writer) {
    return has_finished(writer) || writer.progress->written_through.load(std::memory_order_acquire) >= writer.target;
}

// [any thread] The exit handler; it also runs after the operation guard's exit.
// A child forked from this process inherits the handler but not the writer
// threads, so it has nothing to wait for.
void write_out_before_exit() {
    if (getpid() != watch_list().process) return;
    write_out_watched_writers(std::chrono::milliseconds(1000));
}

}  // namespace

void flush_at_exit(std::shared_ptr<LineQueue> queue, std::shared_ptr<WriterProgress> progress) {
    WatchList& list = watch_list();
    const std::lock_guard lock(list.mutex);
    std::erase_if(list.writers, has_finished);
    list.writers.push_back({std::move(queue), std::move(progress)});
    if (!list.exit_handler_registered) {
        list.exit_handler_registered = true;
        list.process = getpid();
        std::atexit(write_out_before_exit);
    }
}

void write_out_watched_writers(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<WatchedWriter> writers;
    {
        WatchList& list = watch_list();
        const std::lock_guard lock(list.mutex);
        writers = list.writers;
    }
    for (WatchedWriter& writer : writers) {
        writer.target = writer.queue->messages_claimed();
        writer.progress->flush_target.store(writer.target, std::memory_order_relaxed);
    }
    // Polled rather than signalled: a stalled or vanished writer thread must not
    // be able to keep the process from ending.
    for (const WatchedWriter& writer : writers) {
        while (!has_written_target(writer) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace trovex::logging_detail
