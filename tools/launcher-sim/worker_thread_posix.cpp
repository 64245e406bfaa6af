/*
 * Runs a function on a POSIX thread with a fixed stack size. The function travels to the thread as
 * a heap object that the thread then owns, so it does not depend on the WorkerThread. The joinable
 * flag records that the thread still has to be joined or detached, and one of the two must happen
 * before destruction.
 */
#include <pthread.h>

#include <cstdlib>

#include "worker_thread.hpp"

namespace launcher_sim {
namespace {

constexpr std::size_t STACK_SIZE = 2 * 1024 * 1024;

// [worker thread]
void* run_body(void* argument) {
    // Takes ownership first, so the function is freed when the thread's work ends.
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    (*body)();
    return nullptr;
}

}  // namespace

struct WorkerThread::Native {
    pthread_t thread;
    bool joinable;
};

std::unique_ptr<WorkerThread> WorkerThread::start(std::function<void()> body) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return nullptr;
    auto* argument = new std::function<void()>(std::move(body));
    auto native = std::make_unique<Native>(Native{{}, false});
    const bool started = pthread_attr_setstacksize(&attributes, STACK_SIZE) == 0 &&
                         pthread_create(&native->thread, &attributes, run_body, argument) == 0;
    pthread_attr_destroy(&attributes);
    // No thread was started, so run_body will never free the argument and it is still owned here.
    if (!started) {
        delete argument;
        return nullptr;
    }
    native->joinable = true;
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<WorkerThread>(new WorkerThread(std::move(native)));
}

WorkerThread::WorkerThread(std::unique_ptr<Native> native) : native_(std::move(native)) {}

void WorkerThread::join() {
    // Clearing the flag afterwards makes a second join, or a detach after a join, do nothing; a
    // thread must not be joined twice.
    if (native_->joinable) pthread_join(native_->thread, nullptr);
    native_->joinable = false;
}

void WorkerThread::detach() {
    if (native_->joinable) pthread_detach(native_->thread);
    native_->joinable = false;
}

// A thread still joinable here was neither waited for nor let go: that is a
// mistake in the stand-in, which must decide.
WorkerThread::~WorkerThread() {
    if (native_->joinable) std::abort();
}

}  // namespace launcher_sim
