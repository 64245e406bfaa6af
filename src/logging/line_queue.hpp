// The bounded queue between any number of emitting threads and the one writer
// thread. Putting a message in never waits: a full queue refuses it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "logging/queued_message.hpp"

namespace trovex::logging_detail {

inline constexpr std::size_t LINE_QUEUE_CAPACITY = 128000;

enum class PushOutcome { Queued, Full, NoReceiver };

// A bounded multi-producer, single-consumer ring of messages in queue order. Each
// cell carries a sequence number that tells whose turn it is (sender or receiver),
// so senders only contend on one counter and never on a lock.
class LineQueue {
public:
    // `capacity` is at least 2: with one cell, "filled" and "free for the next lap"
    // would carry the same sequence number.
    explicit LineQueue(std::size_t capacity);
    ~LineQueue();
    LineQueue(const LineQueue&) = delete;
    LineQueue& operator=(const LineQueue&) = delete;

    // [any thread] Queues `message` without waiting; it is taken from `message` only
    // when the outcome is Queued.
    PushOutcome try_push(QueuedMessage& message);

    // [any thread] Like try_push, but waits up to `limit` for a free place.
    PushOutcome push_within(QueuedMessage& message, std::chrono::milliseconds limit);

    // [writer thread] Takes the oldest message, if one is there.
    std::optional<QueuedMessage> try_pop();

    // [writer thread] Waits without a time limit for the oldest message; nothing
    // once the queue is empty and has no sending end left.
    std::optional<QueuedMessage> pop_waiting();

    // [any thread] Counts the sending ends, so the receiver knows when none is left.
    void add_sender();
    void remove_sender();

    // [writer thread] Marks the receiving end gone; later messages are refused.
    void close_receiver();

    // [any thread] How many messages were ever put in (or are being put in).
    std::uint64_t messages_claimed() const { return enqueue_position_.load(std::memory_order_acquire); }

    // [writer thread] How many messages the receiver has taken.
    std::uint64_t messages_taken() const { return dequeue_position_; }

private:
    struct Cell;

    void wake_receiver();

    const std::size_t capacity_;
    Cell* const cells_;
    alignas(64) std::atomic<std::uint64_t> enqueue_position_{0};
    alignas(64) std::uint64_t dequeue_position_ = 0;
    std::atomic<std::uint32_t> receiver_sleeping_{0};
    std::atomic<std::uint32_t> senders_{0};
    std::atomic<bool> receiver_open_{true};
};

}  // namespace trovex::logging_detail
