#include "host/requests.hpp"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <utility>

#include "host/never_destroyed.hpp"
#include "host/strings.hpp"

namespace trovex::host {
namespace {

struct PluginState {
    std::shared_mutex lock;
    std::unique_ptr<State> state;  // none until an initialisation has completed
};

// What a worker produces; shared by the worker and its handle, so that a worker
// that has been let go releases its own results when it ends.
struct WorkerOutcome {
    std::atomic<bool> produced{false};
    bool taken = false;
    FfiVector matches{};

    ~WorkerOutcome() {
        if (produced.load(std::memory_order_acquire) && !taken) matches.operations->release(&matches);
    }
};

class Worker {
public:
    Worker(std::thread thread, std::shared_ptr<WorkerOutcome> outcome)
        : thread_(std::move(thread)), outcome_(std::move(outcome)) {}
    Worker(Worker&&) noexcept = default;
    Worker& operator=(Worker&&) noexcept = default;
    ~Worker() {
        if (thread_.joinable()) thread_.detach();
    }

    bool finished() const { return outcome_->produced.load(std::memory_order_acquire); }

    // Waits for the thread, which has already produced its result, and takes it.
    FfiVector take() {
        thread_.join();
        outcome_->taken = true;
        return outcome_->matches;
    }

private:
    std::thread thread_;
    std::shared_ptr<WorkerOutcome> outcome_;
};

struct Request {
    Worker worker;
    std::uint64_t id;
};

struct RequestSlot {
    std::mutex lock;
    std::optional<Request> current;
};

constinit NeverDestroyed<PluginState> PLUGIN_STATE;
constinit NeverDestroyed<RequestSlot> REQUEST_SLOT;
constinit std::atomic<std::uint64_t> REQUEST_ID_COUNTER{0};

// [initialisation thread]
void run_initialisation(FfiString directory, InitialisationStep step) {
    std::unique_lock lock(PLUGIN_STATE->lock);
    try {
        auto state = std::make_unique<State>(step(view_of(directory)));
        release_string(directory);
        PLUGIN_STATE->state.reset();  // the earlier State goes first, with its log guard
        PLUGIN_STATE->state = std::move(state);
    } catch (const std::exception& failure) {
        release_string(directory);
        // A plugin that the host re-initialises keeps working: the earlier State,
        // if any, stays in force.
        std::fprintf(stderr, "trovex: initialisation failed: %s\n", failure.what());
    }
}

// [worker thread]
void run_worker(FfiString query, Matching matching, WorkerOutcome& outcome) {
    FfiVector matches = empty_match_vector();
    try {
        std::shared_lock lock(PLUGIN_STATE->lock);
        if (PLUGIN_STATE->state) matches = matching(view_of(query), *PLUGIN_STATE->state);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "trovex: request failed: %s\n", failure.what());
    }
    release_string(query);
    outcome.matches = matches;
    outcome.produced.store(true, std::memory_order_release);
}

}  // namespace

void start_initialisation(FfiString directory, InitialisationStep step) {
    std::thread(run_initialisation, directory, step).detach();
}

std::uint64_t start_request(FfiString query, Matching matching) {
    const std::uint64_t id = REQUEST_ID_COUNTER.fetch_add(1, std::memory_order_relaxed);
    auto outcome = std::make_shared<WorkerOutcome>();
    std::thread thread([query, matching, outcome] { run_worker(query, matching, *outcome); });
    std::optional<Request> superseded;
    {
        std::lock_guard lock(REQUEST_SLOT->lock);
        superseded = std::exchange(REQUEST_SLOT->current, Request{Worker(std::move(thread), std::move(outcome)), id});
    }
    return id;  // the superseded worker is let go here, outside the lock
}

PollReply poll_request(std::uint64_t id) {
    std::unique_lock lock(REQUEST_SLOT->lock, std::try_to_lock);
    if (!lock.owns_lock()) return PollReply{PollTag::Pending, {}};
    if (!REQUEST_SLOT->current || REQUEST_SLOT->current->id != id) return PollReply{PollTag::Cancelled, {}};
    if (!REQUEST_SLOT->current->worker.finished()) return PollReply{PollTag::Pending, {}};
    Request request = std::move(*REQUEST_SLOT->current);
    REQUEST_SLOT->current.reset();
    lock.unlock();
    return PollReply{PollTag::Ready, request.worker.take()};
}

}  // namespace trovex::host
