// A thread like those anyrun-provider starts for each query: Rust's default
// stack of 2 MiB, so that a plugin that needs more fails here as it would there.
#pragma once

#include <functional>
#include <memory>

namespace launcher_sim {

class WorkerThread {
public:
    // [launcher thread] Runs `body` on a new thread; null when none can be started.
    static std::unique_ptr<WorkerThread> start(std::function<void()> body);

    // [launcher thread] Waits for the thread to end.
    void join();

    // [launcher thread] Lets the thread run on unwatched; it must not touch this object.
    void detach();

    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

private:
    struct Native;
    explicit WorkerThread(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

}  // namespace launcher_sim
