// The smallest numbers within ranges, against a look at every number.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "browsing/range_minimums.hpp"

namespace trovex::browsing {
namespace {

TEST(RangeMinimums, FindsTheSmallestNumbersInRanges) {
    std::mt19937 random(7);
    // The sizes take in no values at all, a single one, both sides of 16 and one more than 4096.
    for (const std::uint32_t size : {0u, 1u, 15u, 16u, 17u, 100u, 1000u, 4097u}) {
        std::vector<std::uint32_t> values(size);
        std::iota(values.begin(), values.end(), 0);
        // A shuffled run of 0 to size - 1 holds no number twice, so the smallest ones have a
        // single right order and the lists can be compared exactly.
        std::shuffle(values.begin(), values.end(), random);
        const RangeMinimums minimums(values);
        for (int trial = 0; trial < 200; ++trial) {
            // Two ranges that do not overlap, either of them possibly empty.
            std::uint32_t cuts[4];
            // The remainder by size + 1 lets a cut be size itself, the exclusive end of a range
            // that reaches the last value.
            for (std::uint32_t& cut : cuts) cut = size == 0 ? 0 : static_cast<std::uint32_t>(random() % (size + 1));
            std::sort(std::begin(cuts), std::end(cuts));
            const PositionRange ranges[] = {{cuts[0], cuts[1]}, {cuts[2], cuts[3]}};
            // The count runs from 0 to 39, so it can be zero or more than the ranges hold.
            const std::size_t count = random() % 40;

            std::vector<std::uint32_t> expected;
            for (const PositionRange& range : ranges)
                expected.insert(expected.end(), values.begin() + range.first, values.begin() + range.end);
            std::sort(expected.begin(), expected.end());
            // Without the minimum, a count above the number of values would pad the list with
            // zeros.
            expected.resize(std::min(expected.size(), count));

            std::vector<std::uint32_t> found{12345};  // what is there stays
            minimums.append_smallest(ranges, count, found);
            ASSERT_EQ(found.front(), 12345u);
            found.erase(found.begin());
            ASSERT_EQ(found, expected) << "size " << size << ", ranges [" << cuts[0] << ", " << cuts[1] << ") ["
                                       << cuts[2] << ", " << cuts[3] << "), count " << count;
        }
    }
}

}  // namespace
}  // namespace trovex::browsing
