#include "logging/line_queue.hpp"

#include <cstdlib>
#include <new>
#include <thread>

namespace trovex::logging_detail {

// A cell's sequence number says whose turn it is at a position: equal to the
// position, a sender may fill it; one more, the receiver may take it. The cell
// stores the number less its own index, so that zeroed memory is the empty
// queue and the pages of the ring are only touched once lines pass through them.
struct LineQueue::Cell {
    std::uint64_t sequence_less_index;
    char* bytes;
    std::size_t size;
};

namespace {

// Zeroed memory straight from the system: a queue at rest costs no resident pages.
template <class Cell>
Cell* allocate_zeroed_cells(std::size_t count) {
    void* memory = std::calloc(count, sizeof(Cell));
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<Cell*>(memory);
}

}  // namespace

LineQueue::LineQueue(std::size_t capacity) : capacity_(capacity), cells_(allocate_zeroed_cells<Cell>(capacity)) {}

LineQueue::~LineQueue() {
    while (try_pop()) {
    }
    std::free(cells_);
}

PushOutcome LineQueue::try_push(QueuedMessage& message) {
    if (!receiver_open_.load(std::memory_order_acquire)) return PushOutcome::NoReceiver;
    std::uint64_t position = enqueue_position_.load(std::memory_order_relaxed);
    for (;;) {
        const std::size_t index = position % capacity_;
        std::atomic_ref<std::uint64_t> sequence(cells_[index].sequence_less_index);
        const auto lag = static_cast<std::int64_t>(sequence.load(std::memory_order_acquire) + index - position);
        if (lag < 0) return PushOutcome::Full;  // the receiver has not taken this cell's last message yet
        if (lag > 0) {
            position = enqueue_position_.load(std::memory_order_relaxed);  // another sender got here first
            continue;
        }
        if (!enqueue_position_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) continue;

        Cell& cell = cells_[index];
        cell.size = message.size();
        cell.bytes = message.release();
        // Sequentially consistent, together with the receiver's sleep flag, so that
        // either the sender sees the receiver asleep or the receiver sees the message.
        sequence.store(position + 1 - index, std::memory_order_seq_cst);
        if (receiver_sleeping_.load(std::memory_order_seq_cst) != 0) wake_receiver();
        return PushOutcome::Queued;
    }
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
    const std::uint64_t position = dequeue_position_;
    const std::size_t index = position % capacity_;
    Cell& cell = cells_[index];
    std::atomic_ref<std::uint64_t> sequence(cell.sequence_less_index);
    if (sequence.load(std::memory_order_seq_cst) + index != position + 1) return std::nullopt;

    QueuedMessage message = QueuedMessage::adopt(cell.bytes, cell.size);
    // The cell is free again for the sender that comes round one lap later.
    sequence.store(position + capacity_ - index, std::memory_order_release);
    dequeue_position_ = position + 1;
    return message;
}

std::optional<QueuedMessage> LineQueue::pop_waiting() {
    for (;;) {
        if (auto message = try_pop()) return message;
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

void LineQueue::add_sender() { senders_.fetch_add(1, std::memory_order_relaxed); }

void LineQueue::remove_sender() {
    if (senders_.fetch_sub(1, std::memory_order_seq_cst) == 1) wake_receiver();
}

void LineQueue::close_receiver() { receiver_open_.store(false, std::memory_order_release); }

void LineQueue::wake_receiver() {
    if (receiver_sleeping_.exchange(0, std::memory_order_seq_cst) != 0) receiver_sleeping_.notify_one();
}

}  // namespace trovex::logging_detail
