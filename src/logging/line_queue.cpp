#include "logging/line_queue.hpp"

#include <thread>

namespace trovex::logging_detail {
namespace {

// Tells the processor that this is a wait loop, so it yields resources to the
// other hardware thread of the core.
void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

LineQueue::LineQueue(std::size_t capacity) : ring_(capacity) {}

LineQueue::~LineQueue() {
    while (try_pop()) {
    }
}

PushOutcome LineQueue::try_push(QueuedMessage& message) {
    if (!receiver_open_.load(std::memory_order_acquire)) return PushOutcome::NoReceiver;
    const RawMessage raw = message.release();
    if (!ring_.try_push(raw)) {
        message = QueuedMessage::adopt(raw);
        return PushOutcome::Full;
    }
    // The ring's sequentially consistent store pairs with the receiver's sleep
    // flag: either this sender sees the receiver asleep or the receiver sees the
    // message.
    if (receiver_sleeping_.load(std::memory_order_seq_cst) != 0) wake_receiver();
    return PushOutcome::Queued;
}

PushOutcome LineQueue::push_within(QueuedMessage& message, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const PushOutcome outcome = try_push(message);
        if (outcome != PushOutcome::Full || std::chrono::steady_clock::now() >= deadline) return outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::optional<QueuedMessage> LineQueue::try_pop() {
    if (const std::optional<RawMessage> raw = ring_.try_pop()) return QueuedMessage::adopt(*raw);
    return std::nullopt;
}

std::optional<QueuedMessage> LineQueue::pop_waiting() {
    for (;;) {
        if (auto message = try_pop_spinning()) return message;
        if (senders_.load(std::memory_order_seq_cst) == 0) return try_pop();

        receiver_sleeping_.store(1, std::memory_order_seq_cst);
        auto message = try_pop();
        if (message || senders_.load(std::memory_order_seq_cst) == 0) {
            receiver_sleeping_.store(0, std::memory_order_relaxed);
            if (message) return message;
            continue;
        }
        receiver_sleeping_.wait(1, std::memory_order_seq_cst);
    }
}

// Lines tend to come in bursts; looking again for a few microseconds before going
// to sleep spares the senders of a burst the system call that wakes the receiver.
std::optional<QueuedMessage> LineQueue::try_pop_spinning() {
    constexpr int looks_before_sleeping = 2000;
    for (int look = 0; look < looks_before_sleeping; ++look) {
        if (auto message = try_pop()) return message;
        pause_briefly();
    }
    return std::nullopt;
}

void LineQueue::add_sender() { senders_.fetch_add(1, std::memory_order_relaxed); }

void LineQueue::remove_sender() {
    if (senders_.fetch_sub(1, std::memory_order_seq_cst) == 1) wake_receiver();
}

void LineQueue::close_receiver() { receiver_open_.store(false, std::memory_order_release); }

void LineQueue::wake_receiver() {
    if (receiver_sleeping_.exchange(0, std::memory_order_seq_cst) != 0) receiver_sleeping_.notify_one();
}

}  // namespace trovex::logging_detail
