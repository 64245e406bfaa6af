#include "boundary/requests.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>


namespace trovex::boundary {
namespace {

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

// The process-wide statics are never destroyed, so that no thread meets them
// torn down at process exit.
static_assert(std::is_trivially_destructible_v<RequestSlot>);

constinit RequestSlot REQUEST_SLOT;
constinit std::atomic<std::uint64_t> REQUEST_ID_COUNTER{0};

// [worker thread]
void run_worker(FfiString query, Answer answer, WorkerOutcome& outcome) {
    outcome.matches = answer(query);
    outcome.produced.store(true, std::memory_order_release);
}

}  // namespace

std::uint64_t start_request(FfiString query, Answer answer) {
    const std::uint64_t id = REQUEST_ID_COUNTER.fetch_add(1, std::memory_order_relaxed);
    auto outcome = std::make_shared<WorkerOutcome>();
    std::thread thread([query, answer, outcome] { run_worker(query, answer, *outcome); });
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

}  // namespace trovex::boundary
