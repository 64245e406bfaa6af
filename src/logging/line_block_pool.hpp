// Recycled blocks for the bytes of queued lines. A line is copied on the emitting
// thread and released on the writer thread; handing the block back through this
// pool instead of the allocator keeps the two threads off each other's arena lock.
#pragma once

#include <cstddef>

#include "logging/bounded_ring.hpp"

namespace trovex::logging_detail {

// Room for one ordinary line; longer lines get an allocation of their own.
inline constexpr std::size_t LINE_BLOCK_SIZE = 256;

class LineBlockPool {
public:
    // At most `capacity` free blocks are kept; beyond that they go back to the allocator.
    explicit LineBlockPool(std::size_t capacity) : free_blocks_(capacity) {}
    ~LineBlockPool();
    LineBlockPool(const LineBlockPool&) = delete;
    LineBlockPool& operator=(const LineBlockPool&) = delete;

    // [any thread] A block of LINE_BLOCK_SIZE bytes, recycled when one is free.
    char* take_block();

    // [any thread] Returns a block that take_block gave out.
    void give_back(char* block);

private:
    BoundedRing<char*> free_blocks_;
};

}  // namespace trovex::logging_detail
