/*
 * Checks who owns the bytes of a queued line. A `QueuedMessage` holds its own copy, in a block
 * from a `LineBlockPool` if it is given one and the line fits, otherwise in memory of its own.
 * Tests compare block addresses to see which was used and whether a block came back.
 */
#include "logging/queued_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace trovex::logging_detail {
namespace {

TEST(LineBlockPool, RecyclesGivenBackBlocksUpToItsCapacity) {
    LineBlockPool pool(2);
    char* first = pool.take_block();
    char* second = pool.take_block();
    char* third = pool.take_block();
    pool.give_back(first);
    pool.give_back(second);
    pool.give_back(third);  // beyond what the pool keeps: back to the allocator
    // Blocks come out in the order they were given back, so `first` is handed out before `second`.
    EXPECT_EQ(pool.take_block(), first);
    EXPECT_EQ(pool.take_block(), second);
    pool.give_back(first);
    pool.give_back(second);
}

TEST(QueuedMessage, KeepsItsOwnCopyOfTheLine) {
    LineBlockPool pool(4);
    for (const std::size_t length : {std::size_t{0}, std::size_t{1}, LINE_BLOCK_SIZE, LINE_BLOCK_SIZE + 1, std::size_t{100000}}) {
        std::string line(length, 'x');
        const QueuedMessage pooled = QueuedMessage::copy_of_line(line, &pool);
        const QueuedMessage alone = QueuedMessage::copy_of_line(line);
        // A message that merely pointed into `line` would now read as 'y'.
        line.assign(length, 'y');
        EXPECT_EQ(pooled.line(), std::string(length, 'x'));
        EXPECT_EQ(alone.line(), std::string(length, 'x'));
        EXPECT_FALSE(pooled.is_shutdown_request());  // an empty line too
    }
}

TEST(QueuedMessage, ALineThatFitsABlockUsesThePoolAndALongerOneDoesNot) {
    LineBlockPool pool(4);
    // Leaves one block of known address in the pool, which the next take must return.
    char* block = pool.take_block();
    pool.give_back(block);
    {
        const QueuedMessage fitting = QueuedMessage::copy_of_line(std::string(LINE_BLOCK_SIZE, 'f'), &pool);
        EXPECT_EQ(fitting.line().data(), block);
        const QueuedMessage longer = QueuedMessage::copy_of_line(std::string(LINE_BLOCK_SIZE + 1, 'l'), &pool);
        EXPECT_NE(longer.line().data(), block);
    }
    EXPECT_EQ(pool.take_block(), block);  // handed back when the message went
    pool.give_back(block);
}

TEST(QueuedMessage, MovesWithoutCopyingOrFreeingTwice) {
    QueuedMessage message = QueuedMessage::copy_of_line("moved\n");
    const char* bytes = message.line().data();
    QueuedMessage moved = std::move(message);
    EXPECT_EQ(moved.line().data(), bytes);
    // A moved-from message can be assigned to again, first with a request and then with a line.
    message = QueuedMessage::shutdown_request();
    EXPECT_TRUE(message.is_shutdown_request());
    message = std::move(moved);
    EXPECT_EQ(message.line(), "moved\n");
}

}  // namespace
}  // namespace trovex::logging_detail
