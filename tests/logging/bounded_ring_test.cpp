/*
 * Checks a fixed-size ring, first on one thread for order, refusal when full and emptiness, then
 * under four producers and four consumers for values lost or handed out twice.
 */
#include "logging/bounded_ring.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace trovex::logging_detail {
namespace {

TEST(BoundedRing, GivesValuesBackInOrderAndRefusesWhenFull) {
    BoundedRing<int> ring(3);
    for (int lap = 0; lap < 4; ++lap) {  // round the ring more than once
        EXPECT_TRUE(ring.try_push(1));
        EXPECT_TRUE(ring.try_push(2));
        EXPECT_TRUE(ring.try_push(3));
        EXPECT_FALSE(ring.try_push(4));
        EXPECT_EQ(ring.try_pop(), 1);
        EXPECT_EQ(ring.try_pop(), 2);
        EXPECT_EQ(ring.try_pop(), 3);
        EXPECT_EQ(ring.try_pop(), std::nullopt);
    }
    // Four laps of three make 12. The refused push and the empty pop of each lap claim no place;
    // if they did, both counts would be 16.
    EXPECT_EQ(ring.pushes_claimed(), 12u);
    EXPECT_EQ(ring.pops_claimed(), 12u);
}

TEST(BoundedRing, ManyProducersAndConsumersLoseAndRepeatNothing) {
    constexpr int producer_count = 4;
    constexpr int consumer_count = 4;
    constexpr int values_per_producer = 50000;
    BoundedRing<int> ring(64);
    std::vector<std::atomic<int>> seen(producer_count * values_per_producer);
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int producer = 0; producer < producer_count; ++producer) {
        threads.emplace_back([&, producer] {
            for (int i = 0; i < values_per_producer;) {
                // A full ring refuses, and the same value is tried again. Each value is unique:
                // producer 3 pushes 150000 to 199999, and the value is also its index in `seen`.
                if (ring.try_push(producer * values_per_producer + i)) ++i;
            }
        });
    }
    for (int consumer = 0; consumer < consumer_count; ++consumer) {
        threads.emplace_back([&] {
            // Consumers stop on the shared count, since an empty ring may only mean that the
            // producers are behind.
            while (taken.load() < producer_count * values_per_producer) {
                if (const auto value = ring.try_pop()) {
                    seen[static_cast<std::size_t>(*value)].fetch_add(1);
                    taken.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t value = 0; value < seen.size(); ++value) ASSERT_EQ(seen[value].load(), 1) << value;
}

}  // namespace
}  // namespace trovex::logging_detail
