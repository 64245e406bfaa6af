// A bounded multi-producer, multi-consumer ring of plain values that never waits:
// a full ring refuses a value, an empty one has none to give.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <type_traits>

namespace trovex::logging_detail {

// Each cell carries a sequence number that tells whose turn it is at a position:
// equal to the position, a producer may fill it; one more, a consumer may take it.
// Producers and consumers each contend on one counter only, never on a lock.
template <class Value>
    requires std::is_trivially_copyable_v<Value>
class BoundedRing {
public:
    // `capacity` is at least 2: with one cell, "filled" and "free for the next lap"
    // would carry the same sequence number.
    explicit BoundedRing(std::size_t capacity) : capacity_(capacity), cells_(allocate_zeroed_cells(capacity)) {}
    ~BoundedRing() { std::free(cells_); }
    BoundedRing(const BoundedRing&) = delete;
    BoundedRing& operator=(const BoundedRing&) = delete;

    // [any thread] Puts `value` in; false when the ring is full.
    bool try_push(const Value& value) {
        std::uint64_t position = pushes_.load(std::memory_order_relaxed);
        for (;;) {
            const std::size_t index = position % capacity_;
            std::atomic_ref<std::uint64_t> sequence(cells_[index].sequence_less_index);
            const auto lag = static_cast<std::int64_t>(sequence.load(std::memory_order_acquire) + index - position);
            if (lag < 0) return false;  // the cell's value of the last lap is still there
            if (lag > 0) {
                position = pushes_.load(std::memory_order_relaxed);  // another producer got here first
                continue;
            }
            if (!pushes_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) continue;
            cells_[index].value = value;
            // Sequentially consistent so that a consumer that announced its sleep
            // before looking either sees this value or is seen asleep (LineQueue).
            sequence.store(position + 1 - index, std::memory_order_seq_cst);
            return true;
        }
    }

    // [any thread] Takes the oldest value, if one is there.
    std::optional<Value> try_pop() {
        std::uint64_t position = pops_.load(std::memory_order_relaxed);
        for (;;) {
            const std::size_t index = position % capacity_;
            std::atomic_ref<std::uint64_t> sequence(cells_[index].sequence_less_index);
            const auto lag =
                static_cast<std::int64_t>(sequence.load(std::memory_order_seq_cst) + index - (position + 1));
            if (lag < 0) return std::nullopt;  // not filled yet
            if (lag > 0) {
                position = pops_.load(std::memory_order_relaxed);  // another consumer got here first
                continue;
            }
            if (!pops_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) continue;
            const Value value = cells_[index].value;
            // Free again for the producer that comes round one lap later.
            sequence.store(position + capacity_ - index, std::memory_order_release);
            return value;
        }
    }

    // [any thread] How many values were ever put in, or are being put in.
    std::uint64_t pushes_claimed() const { return pushes_.load(std::memory_order_acquire); }

    // [any thread] How many values were ever taken, or are being taken.
    std::uint64_t pops_claimed() const { return pops_.load(std::memory_order_acquire); }

private:
    // The cell stores its sequence number less its own index, so zeroed memory is
    // the empty ring and its pages are only touched once values pass through them.
    struct Cell {
        std::uint64_t sequence_less_index;
        Value value;
    };

    // Zeroed memory straight from the system: a ring at rest costs no resident pages.
    static Cell* allocate_zeroed_cells(std::size_t count) {
        void* memory = std::calloc(count, sizeof(Cell));
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<Cell*>(memory);
    }

    const std::size_t capacity_;
    Cell* const cells_;
    alignas(64) std::atomic<std::uint64_t> pushes_{0};
    alignas(64) std::atomic<std::uint64_t> pops_{0};
};

}  // namespace trovex::logging_detail
