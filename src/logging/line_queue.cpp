/*
 * Passes lines from many emitting threads to one writer through a circular buffer, with the
 * changing state guarded by one mutex. A push wakes a writer that sleeps on an empty queue; the
 * writer takes messages in groups and reports back once it is done with them. The totals queued_,
 * taken_ and written_ only grow, so a flushing thread compares written_ with the queued_ it saw on
 * entry.
 */
#include "logging/line_queue.hpp"

#include <algorithm>
#include <utility>

namespace trovex::logging_detail {

LineQueue::LineQueue(std::size_t capacity) : capacity_(capacity) { slots_.reserve(capacity); }

void LineQueue::push_or_drop(std::string_view line) {
    // Copied before the lock is taken, so that emitting threads hold it only briefly.
    LogMessage message{std::string(line)};
    bool wake_writer = false;
    {
        const std::lock_guard lock(mutex_);
        if (size_ == capacity_ || !receiver_open_) {
            ++dropped_;
            return;
        }
        push_locked(std::move(message));
        // Only the first line after the writer went to sleep notifies it. The flag is cleared
        // under the lock, so later lines skip the call.
        wake_writer = std::exchange(writer_waiting_, false);
    }
    if (wake_writer) message_queued_.notify_one();
}

PushOutcome LineQueue::push_shutdown_request_within(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    const bool room = writer_progressed_.wait_for(lock, limit, [this] { return size_ < capacity_ || !receiver_open_; });
    // Checked before `room`, which is also true when the wait ended because the writer is gone.
    if (!receiver_open_) return PushOutcome::NoReceiver;
    if (!room) return PushOutcome::Full;
    push_locked({{}, true});
    writer_waiting_ = false;
    lock.unlock();
    message_queued_.notify_one();
    return PushOutcome::Queued;
}

void LineQueue::push_locked(LogMessage message) {
    // Needs the lock held and a free slot. With capacity 4, head_ 3 and size_ 2, the tail wraps to
    // slot 1.
    const std::size_t tail = (head_ + size_) % capacity_;
    if (tail == slots_.size()) {
        slots_.push_back(std::move(message));  // within the reserved room: no allocation
    } else {
        slots_[tail] = std::move(message);
    }
    ++size_;
    ++queued_;
}

std::optional<bool> LineQueue::take_waiting(std::vector<LogMessage>& taken) {
    taken.clear();
    std::unique_lock lock(mutex_);
    while (size_ == 0) {
        // Reached only when the queue is empty, so lines queued before the last sender left are
        // still handed out.
        if (senders_ == 0) return std::nullopt;
        writer_waiting_ = true;
        message_queued_.wait(lock);
    }
    writer_waiting_ = false;
    const bool was_full = size_ == capacity_;
    const bool write_out_waiting = written_ < write_out_at_;
    std::size_t count = std::min(size_, MOST_TAKEN_AT_ONCE);
    // With taken_ 10, write_out_at_ 50 and 300 waiting, 40 are taken and the batch ends although
    // 260 remain. The comparison keeps the unsigned subtraction from wrapping.
    if (write_out_waiting && taken_ < write_out_at_) count = std::min<std::uint64_t>(count, write_out_at_ - taken_);
    for (std::size_t index = 0; index < count; ++index) {
        taken.push_back(std::move(slots_[head_]));
        head_ = (head_ + 1) % capacity_;
    }
    size_ -= count;
    taken_ += count;
    const bool ends_batch = size_ == 0 || (write_out_waiting && taken_ >= write_out_at_);
    lock.unlock();
    if (was_full) writer_progressed_.notify_all();  // only a full queue has someone waiting for room
    return ends_batch;
}

void LineQueue::mark_taken_written() {
    {
        const std::lock_guard lock(mutex_);
        written_ = taken_;
    }
    writer_progressed_.notify_all();
}

void LineQueue::close_receiver() {
    {
        const std::lock_guard lock(mutex_);
        receiver_open_ = false;
    }
    writer_progressed_.notify_all();
}

void LineQueue::add_sender() {
    const std::lock_guard lock(mutex_);
    ++senders_;
}

void LineQueue::remove_sender() {
    {
        const std::lock_guard lock(mutex_);
        if (--senders_ != 0) return;
    }
    message_queued_.notify_one();
}

bool LineQueue::wait_until_written(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    write_out_at_ = std::max(write_out_at_, target);
    // Lines queued after the target was read do not prolong the wait. The writer's end must
    // release it too, since written_ is not advanced for a group holding the shutdown request.
    return writer_progressed_.wait_until(lock, deadline, [&] { return written_ >= target || !receiver_open_; });
}

bool LineQueue::wait_until_closed_within(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return writer_progressed_.wait_for(lock, limit, [this] { return !receiver_open_; });
}

std::uint64_t LineQueue::dropped_lines() const {
    const std::lock_guard lock(mutex_);
    return dropped_;
}

bool LineQueue::closed() const {
    const std::lock_guard lock(mutex_);
    return !receiver_open_;
}

}  // namespace trovex::logging_detail
