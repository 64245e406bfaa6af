// A growing array of plain values on malloc and realloc: a large block grows
// and shrinks by remapping its pages rather than copying them, so that listing
// a large directory touches its memory once.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace trovex::browsing {

template <class Value>
class GrowingBuffer {
    static_assert(std::is_trivially_copyable_v<Value>);

public:
    GrowingBuffer() = default;
    GrowingBuffer(GrowingBuffer&& other) noexcept
        : values_(std::exchange(other.values_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    GrowingBuffer& operator=(GrowingBuffer&&) = delete;
    GrowingBuffer(const GrowingBuffer&) = delete;
    ~GrowingBuffer() { std::free(values_); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    const Value& operator[](std::size_t index) const { return values_[index]; }
    const Value* data() const { return values_; }

    void append(const Value* values, std::size_t count) {
        if (size_ + count > capacity_) reallocate(std::max(size_ + count, capacity_ * 2 + 64));
        std::memcpy(static_cast<void*>(values_ + size_), values, count * sizeof(Value));
        size_ += count;
    }

    void shrink_to_fit() {
        if (size_ != 0 && size_ < capacity_) reallocate(size_);
    }

private:
    void reallocate(std::size_t capacity) {
        void* grown = std::realloc(values_, capacity * sizeof(Value));
        if (grown == nullptr) throw std::bad_alloc();
        values_ = static_cast<Value*>(grown);
        capacity_ = capacity;
    }

    Value* values_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace trovex::browsing
