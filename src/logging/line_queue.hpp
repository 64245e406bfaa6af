// The bounded queue between any number of emitting threads and the one writer
// thread. Putting a message in never waits: a full queue refuses it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "logging/bounded_ring.hpp"
#include "logging/line_block_pool.hpp"
#include "logging/queued_message.hpp"

namespace trovex::logging_detail {

inline constexpr std::size_t LINE_QUEUE_CAPACITY = 128000;

// Free line blocks kept for reuse: enough for the bursts of many emitting threads,
// at most 2 MiB.
inline constexpr std::size_t KEPT_LINE_BLOCKS = 8192;

enum class PushOutcome { Queued, Full, NoReceiver };

// The ring of messages in queue order, with the counts of its sending ends and the
// sleep of its one receiver.
class LineQueue {
public:
    // `capacity` is at least 2.
    explicit LineQueue(std::size_t capacity);
    ~LineQueue();
    LineQueue(const LineQueue&) = delete;
    LineQueue& operator=(const LineQueue&) = delete;

    // [any thread] A message holding a copy of `line`, its bytes recycled by this queue.
    QueuedMessage copy_of_line(std::string_view line) { return QueuedMessage::copy_of_line(line, &blocks_); }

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
    std::uint64_t messages_claimed() const { return ring_.pushes_claimed(); }

    // [writer thread] How many messages the receiver has taken.
    std::uint64_t messages_taken() const { return ring_.pops_claimed(); }

private:
    std::optional<QueuedMessage> try_pop_spinning();
    void wake_receiver();

    LineBlockPool blocks_{KEPT_LINE_BLOCKS};
    BoundedRing<RawMessage> ring_;
    // Read by every sender, written almost never.
    alignas(64) std::atomic<bool> receiver_open_{true};
    std::atomic<std::uint32_t> senders_{0};
    // Written by the receiver whenever it sleeps, so on a line of its own.
    alignas(64) std::atomic<std::uint32_t> receiver_sleeping_{0};
};

}  // namespace trovex::logging_detail
