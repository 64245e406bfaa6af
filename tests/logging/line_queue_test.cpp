/*
 * Pins down how a LineQueue orders, batches, drops and waits, without a real writer. SentQueue
 * plays the writer: each take becomes a short text in which "|" marks the end of a batch. A take
 * from an empty queue waits while a sending end is left, so the tests queue something first or
 * push from another thread.
 */
#include "logging/line_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace trovex::logging_detail {
namespace {

using namespace std::chrono_literals;

// A queue with one sending end, as the writer thread sees it.
struct SentQueue {
    explicit SentQueue(std::size_t capacity) : queue(capacity) { queue.add_sender(); }

    // The texts of the messages taken at once ("Shutdown" for the request), and
    // "|" when the batch ends with them.
    std::string take() {
        std::vector<LogMessage> taken;
        // There are three answers: no value once the queue is empty and its senders are gone,
        // false when more of the batch follows, true when it ends here. The test below asks
        // whether there is a value, not whether it is false.
        const std::optional<bool> ends_batch = queue.take_waiting(taken);
        if (!ends_batch) return "<none>";
        std::string texts;
        for (const LogMessage& message : taken) texts += message.is_shutdown_request ? "Shutdown" : message.line;
        return *ends_batch ? texts + "|" : texts;
    }

    LineQueue queue;
};

TEST(LineQueue, HandsMessagesOverInQueueOrderRoundTheBuffer) {
    SentQueue sent(4);
    // Three lines and the request fill the four places exactly, so each lap needs the room that
    // the take before it freed.
    for (int lap = 0; lap < 3; ++lap) {
        for (const char* line : {"a", "b", "c"}) sent.queue.push_or_drop(line);
        ASSERT_EQ(sent.queue.push_shutdown_request_within(0ms), PushOutcome::Queued);
        EXPECT_EQ(sent.take(), "abcShutdown|");
    }
}

TEST(LineQueue, TakesAtMostSoManyAtOnce) {
    SentQueue sent(MOST_TAKEN_AT_ONCE + 1);
    // The loop pushes one line more than a take may hand over, so the first take leaves one behind
    // and its batch stays open.
    for (std::size_t line = 0; line <= MOST_TAKEN_AT_ONCE; ++line) sent.queue.push_or_drop("x");
    EXPECT_EQ(sent.take(), std::string(MOST_TAKEN_AT_ONCE, 'x'));
    EXPECT_EQ(sent.take(), "x|");
}

TEST(LineQueue, DropsAndCountsLinesWhenFullOrWithoutReceiver) {
    SentQueue sent(3);
    for (const char* line : {"1", "2", "3", "dropped"}) sent.queue.push_or_drop(line);
    EXPECT_EQ(sent.queue.dropped_lines(), 1u);
    // Nobody takes, so the wait runs out. The request must leave no trace: the next take shows the
    // three lines alone.
    EXPECT_EQ(sent.queue.push_shutdown_request_within(20ms), PushOutcome::Full);
    EXPECT_EQ(sent.take(), "123|");

    sent.queue.close_receiver();
    sent.queue.push_or_drop("late");
    EXPECT_EQ(sent.queue.dropped_lines(), 2u);
    EXPECT_EQ(sent.queue.push_shutdown_request_within(0ms), PushOutcome::NoReceiver);
}

TEST(LineQueue, TheShutdownRequestWaitsForRoom) {
    SentQueue sent(2);
    sent.queue.push_or_drop("first");
    sent.queue.push_or_drop("second");
    // Both places are occupied, so the request gets in after this take and forms a batch of its
    // own.
    std::thread writer([&] { EXPECT_EQ(sent.take(), "firstsecond|"); });
    EXPECT_EQ(sent.queue.push_shutdown_request_within(10s), PushOutcome::Queued);
    writer.join();
    EXPECT_EQ(sent.take(), "Shutdown|");
}

TEST(LineQueue, TakingEndsOnceTheLastSenderLeavesAnEmptyQueue) {
    SentQueue sent(4);
    sent.queue.add_sender();
    std::thread senders([&] {
        sent.queue.push_or_drop("last words");
        sent.queue.remove_sender();
        sent.queue.remove_sender();
    });
    EXPECT_EQ(sent.take(), "last words|");
    EXPECT_EQ(sent.take(), "<none>");
    senders.join();
}

TEST(LineQueue, AWriteOutEndsTheBatchAtWhatWasQueuedBeforeIt) {
    SentQueue sent(8);
    for (const char* line : {"0", "1", "2"}) sent.queue.push_or_drop(line);
    // A deadline of now does not wait, yet the call still marks the end of the batch after "2",
    // which is why the next take stops there with "3" already queued.
    EXPECT_FALSE(sent.queue.wait_until_written(std::chrono::steady_clock::now()));  // nothing is written yet
    sent.queue.push_or_drop("3");
    EXPECT_EQ(sent.take(), "012|");
    sent.queue.mark_taken_written();
    EXPECT_EQ(sent.take(), "3|");
    sent.queue.mark_taken_written();
    EXPECT_TRUE(sent.queue.wait_until_written(std::chrono::steady_clock::now()));
}

TEST(LineQueue, ManySendersKeepEachOwnOrder) {
    constexpr int sender_count = 8;
    constexpr int lines_per_sender = 20000;
    LineQueue queue(sender_count * lines_per_sender);  // room for all: none is dropped
    // Register each sender before any thread starts: if the first thread finished early as the
    // sole sender, the loop below would see the end too soon.
    for (int i = 0; i < sender_count; ++i) queue.add_sender();
    std::vector<std::thread> senders;
    for (int sender = 0; sender < sender_count; ++sender) {
        senders.emplace_back([&queue, sender] {
            for (int line = 0; line < lines_per_sender; ++line) {
                queue.push_or_drop(std::to_string(sender) + " " + std::to_string(line));
            }
            queue.remove_sender();
        });
    }
    std::vector<int> next_line(sender_count, 0);
    std::vector<LogMessage> taken;
    while (queue.take_waiting(taken)) {
        for (const LogMessage& message : taken) {
            const int sender = std::stoi(message.line);
            const int line = std::stoi(message.line.substr(message.line.find(' ') + 1));
            ASSERT_EQ(line, next_line[sender]) << message.line;
            ++next_line[sender];
        }
    }
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(next_line, std::vector<int>(sender_count, lines_per_sender));
}

}  // namespace
}  // namespace trovex::logging_detail
