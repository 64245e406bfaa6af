#include "host/requests.hpp"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "host/strings.hpp"

namespace trovex::host {
namespace {

// The process-wide statics are never destroyed, so that no thread meets them
// torn down at process exit: they own what they point to, and nothing else.
struct PluginState {
    std::shared_mutex lock;
    State* state = nullptr;  // owned; none until an initialisation has completed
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
    Request* current = nullptr;  // owned
};

static_assert(std::is_trivially_destructible_v<PluginState> && std::is_trivially_destructible_v<RequestSlot>);

constinit PluginState PLUGIN_STATE;
constinit RequestSlot REQUEST_SLOT;
constinit std::atomic<std::uint64_t> REQUEST_ID_COUNTER{0};

// [initialisation thread]
void run_initialisation(FfiString directory, InitialisationStep step) {
    std::unique_lock lock(PLUGIN_STATE.lock);
    try {
        auto state = std::make_unique<State>(step(view_of(directory)));
        release_string(directory);
        delete std::exchange(PLUGIN_STATE.state, nullptr);  // the earlier State goes first, with its log guard
        PLUGIN_STATE.state = state.release();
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
        std::shared_lock lock(PLUGIN_STATE.lock);
        if (PLUGIN_STATE.state) matches = matching(view_of(query), *PLUGIN_STATE.state);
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
    auto request = std::make_unique<Request>(Request{Worker(std::move(thread), std::move(outcome)), id});
    std::unique_ptr<Request> superseded;
    {
        std::lock_guard lock(REQUEST_SLOT.lock);
        superseded.reset(std::exchange(REQUEST_SLOT.current, request.release()));
    }
    return id;  // the superseded worker is let go here, outside the lock
}

PollReply poll_request(std::uint64_t id) {
    std::unique_lock lock(REQUEST_SLOT.lock, std::try_to_lock);
    if (!lock.owns_lock()) return PollReply{PollTag::Pending, {}};
    if (REQUEST_SLOT.current == nullptr || REQUEST_SLOT.current->id != id) return PollReply{PollTag::Cancelled, {}};
    if (!REQUEST_SLOT.current->worker.finished()) return PollReply{PollTag::Pending, {}};
    std::unique_ptr<Request> request(std::exchange(REQUEST_SLOT.current, nullptr));
    lock.unlock();
    return PollReply{PollTag::Ready, request->worker.take()};
}

}  // namespace trovex::host
