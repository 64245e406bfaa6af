#include "browsing/range_minimums.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <queue>

namespace trovex::browsing {
namespace {

// Numbers per block: a block is looked through whole once it is reached.
constexpr std::size_t BLOCK = 16;
constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

std::size_t first_block_for(std::size_t size) {
    return std::bit_ceil(std::max<std::size_t>(1, (size + BLOCK - 1) / BLOCK));
}

// A number, or a node of the tree, waiting to be looked at.
struct Waiting {
    std::uint32_t smallest;
    std::uint32_t node;  // a position of the numbers when `is_number`, else a node of the tree
    bool is_number;

    bool operator>(const Waiting& other) const { return smallest > other.smallest; }
};

}  // namespace

RangeMinimums::RangeMinimums(std::vector<std::uint32_t> values)
    : values_(std::move(values)), first_block_(first_block_for(values_.size())) {
    tree_.assign(2 * first_block_, NONE);
    for (std::size_t position = 0; position < values_.size(); ++position) {
        std::uint32_t& block = tree_[first_block_ + position / BLOCK];
        block = std::min(block, values_[position]);
    }
    for (std::size_t node = first_block_ - 1; node >= 1; --node)
        tree_[node] = std::min(tree_[2 * node], tree_[2 * node + 1]);
}

void RangeMinimums::append_smallest(std::span<const PositionRange> ranges, std::size_t count,
                                    std::vector<std::uint32_t>& out) const {
    std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> waiting;
    const auto wait_for_node = [&](std::size_t node) {
        if (tree_[node] != NONE) waiting.push({tree_[node], static_cast<std::uint32_t>(node), false});
    };
    const auto wait_for_number = [&](std::size_t position) {
        waiting.push({values_[position], static_cast<std::uint32_t>(position), true});
    };
    for (const PositionRange& range : ranges) {
        std::size_t first = range.first;
        std::size_t end = range.end;
        // The parts of blocks at either end, number by number; the whole blocks
        // between them as the fewest nodes that cover them.
        for (; first < end && first % BLOCK != 0; ++first) wait_for_number(first);
        for (; end > first && end % BLOCK != 0;) wait_for_number(--end);
        for (std::size_t low = first_block_ + first / BLOCK, high = first_block_ + end / BLOCK; low < high;
             low /= 2, high /= 2) {
            if (low % 2 == 1) wait_for_node(low++);
            if (high % 2 == 1) wait_for_node(--high);
        }
    }
    for (std::size_t found = 0; found < count && !waiting.empty();) {
        const Waiting next = waiting.top();
        waiting.pop();
        if (next.is_number) {
            out.push_back(next.smallest);
            ++found;
        } else if (next.node < first_block_) {
            wait_for_node(2 * next.node);
            wait_for_node(2 * next.node + 1);
        } else {
            const std::size_t block_start = (next.node - first_block_) * BLOCK;
            const std::size_t block_end = std::min(block_start + BLOCK, values_.size());
            for (std::size_t position = block_start; position < block_end; ++position) wait_for_number(position);
        }
    }
}

std::size_t RangeMinimums::bytes_for(std::size_t size) {
    return size * sizeof(std::uint32_t) + 2 * first_block_for(size) * sizeof(std::uint32_t);
}

}  // namespace trovex::browsing
