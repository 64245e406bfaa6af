// The bounded queue between any number of emitting threads and the one writer
// thread: a circular buffer under a mutex. Putting a line in never waits for room;
// a full queue drops the line and counts it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::logging_detail {

inline constexpr std::size_t LINE_QUEUE_CAPACITY = 128000;

// A line to write, or the request that ends the writer thread.
struct LogMessage {
    std::string line;
    bool is_shutdown_request = false;
};

// At most this many messages are taken from the queue at once, so that the
// writer holds few lines beyond the queue's capacity.
inline constexpr std::size_t MOST_TAKEN_AT_ONCE = 256;

enum class PushOutcome { Queued, Full, NoReceiver };

class LineQueue {
public:
    explicit LineQueue(std::size_t capacity);
    LineQueue(const LineQueue&) = delete;
    LineQueue& operator=(const LineQueue&) = delete;

    // [any thread] Queues a copy of `line`, or drops it when the queue is full or
    // the writer thread has ended.
    void push_or_drop(std::string_view line);

    // [any thread] Queues the shutdown request, waiting up to `limit` for room.
    PushOutcome push_shutdown_request_within(std::chrono::milliseconds limit);

    // [writer thread] Waits without a time limit for messages, then moves the oldest
    // ones into `taken` (emptied first): as many as are there, up to
    // MOST_TAKEN_AT_ONCE, and no further than what a write-out waits for. Returns
    // whether the batch ends with them (the queue ran empty, or a write-out waits for
    // them); nothing once the queue is empty and has no sending end left.
    std::optional<bool> take_waiting(std::vector<LogMessage>& taken);

    // [writer thread] Every message taken so far is done with: written, or lost to
    // a failed write.
    void mark_taken_written();

    // [writer thread] The writer thread has ended; later lines are dropped.
    void close_receiver();

    // [any thread] Counts the sending ends, so the writer knows when none is left.
    void add_sender();
    void remove_sender();

    // [any thread] Waits until `deadline` at most until the messages queued before
    // this call are done with, or the writer thread has ended. Returns whether so.
    bool wait_until_written(std::chrono::steady_clock::time_point deadline);

    // [any thread] Waits up to `limit` for the writer thread to end. Returns whether it did.
    bool wait_until_closed_within(std::chrono::milliseconds limit);

    // [any thread] How many lines were dropped so far.
    std::uint64_t dropped_lines() const;

    // [any thread] Whether the writer thread has ended.
    bool closed() const;

private:
    void push_locked(LogMessage message);

    mutable std::mutex mutex_;
    std::condition_variable message_queued_;     // the writer waits on it
    std::condition_variable writer_progressed_;  // room made, lines written, or the writer gone

    // The circular buffer. Its slots are made as the first lap reaches them, so a
    // log at rest costs little memory.
    std::vector<LogMessage> slots_;
    const std::size_t capacity_;
    std::size_t head_ = 0;  // the oldest message's slot
    std::size_t size_ = 0;

    std::uint64_t queued_ = 0;        // messages ever queued
    std::uint64_t taken_ = 0;         // messages ever taken by the writer
    std::uint64_t written_ = 0;       // of those taken, how many it is done with
    std::uint64_t write_out_at_ = 0;  // a batch ends once this many are taken
    std::uint64_t dropped_ = 0;
    std::uint32_t senders_ = 0;
    bool writer_waiting_ = false;
    bool receiver_open_ = true;
};

}  // namespace trovex::logging_detail
