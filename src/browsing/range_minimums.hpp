// The smallest numbers within ranges of positions of a fixed array, found
// without looking at every number in the ranges: a tree over the array's blocks
// holds the smallest number of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace trovex::browsing {

// The positions from `first` up to `end`, not included.
struct PositionRange {
    std::uint32_t first;
    std::uint32_t end;
};

class RangeMinimums {
public:
    RangeMinimums() = default;
    // `values` must be distinct, each below the largest 32-bit number.
    explicit RangeMinimums(std::vector<std::uint32_t> values);

    std::size_t size() const { return values_.size(); }
    std::uint32_t operator[](std::size_t position) const { return values_[position]; }

    // Appends to `out`, smallest first, the `count` smallest numbers at the
    // positions of `ranges`, which do not overlap (all of them, if fewer).
    void append_smallest(std::span<const PositionRange> ranges, std::size_t count,
                         std::vector<std::uint32_t>& out) const;

    // The memory kept for `size` numbers.
    static std::size_t bytes_for(std::size_t size);

private:
    std::vector<std::uint32_t> values_;
    std::vector<std::uint32_t> tree_;  // 1 the root, i's children 2i and 2i + 1, blocks from first_block_ on
    std::size_t first_block_ = 0;      // a power of two, at least the number of blocks
};

}  // namespace trovex::browsing
