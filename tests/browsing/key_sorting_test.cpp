// Sorting by keys that share long beginnings, against the standard sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "browsing/key_sorting.hpp"

namespace trovex::browsing {
namespace {

TEST(KeySorting, SortsAsTheStandardSortByKeyThenTie) {
    std::mt19937 random(5);
    const auto shapes = {
        // Short keys of few letters: many equal, many prefixes of others.
        +[](std::mt19937& random, std::size_t) {
            return std::string(random() % 4, static_cast<char>('a' + random() % 3));
        },
        // One long shared beginning, then a number.
        +[](std::mt19937& random, std::size_t) { return std::string(190, 's') + std::to_string(random() % 5000); },
        // Sorted already, every byte value.
        +[](std::mt19937&, std::size_t k) { return std::string(1 + k / 256, static_cast<char>(k % 256)); },
    };
    for (const auto& make_key : shapes) {
        for (const std::size_t count : {0u, 1u, 15u, 16u, 17u, 3000u}) {
            std::vector<std::string> keys(count);
            std::vector<std::string> ties(count);
            for (std::size_t k = 0; k < count; ++k) {
                keys[k] = make_key(random, k);
                ties[k] = std::to_string(random());
            }
            const std::vector<std::string_view> key_views(keys.begin(), keys.end());
            const std::vector<std::string_view> tie_views(ties.begin(), ties.end());
            std::vector<std::uint32_t> order(count);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), random);
            std::vector<std::uint32_t> expected = order;
            std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                return std::tie(keys[a], ties[a]) < std::tie(keys[b], ties[b]);
            });
            sort_by_keys(order, key_views, tie_views);
            EXPECT_EQ(order, expected) << count << " keys";
        }
    }
}

}  // namespace
}  // namespace trovex::browsing
