#include "logging/line_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace trovex::logging_detail {
namespace {

using namespace std::chrono_literals;

PushOutcome push_line(LineQueue& queue, std::string_view line) {
    QueuedMessage message = QueuedMessage::copy_of_line(line);
    return queue.try_push(message);
}

std::string popped_line(LineQueue& queue) {
    std::optional<QueuedMessage> message = queue.try_pop();
    if (!message) return "<empty>";
    if (message->is_shutdown_request()) return std::string(SHUTDOWN_REQUEST_TEXT);
    return std::string(message->line());
}

TEST(LineQueue, HandsMessagesOverInQueueOrder) {
    LineQueue queue(8);
    for (int lap = 0; lap < 3; ++lap) {  // round the ring more than once
        for (const char* line : {"a", "b", "c", "d", "e"}) EXPECT_EQ(push_line(queue, line), PushOutcome::Queued);
        QueuedMessage request = QueuedMessage::shutdown_request();
        EXPECT_EQ(queue.try_push(request), PushOutcome::Queued);
        for (const char* line : {"a", "b", "c", "d", "e", "Shutdown"}) EXPECT_EQ(popped_line(queue), line);
        EXPECT_EQ(popped_line(queue), "<empty>");
    }
}

TEST(LineQueue, RefusesAMessageWhenFullAndKeepsItWithTheSender) {
    LineQueue queue(3);
    for (const char* line : {"1", "2", "3"}) ASSERT_EQ(push_line(queue, line), PushOutcome::Queued);
    QueuedMessage fourth = QueuedMessage::copy_of_line("4");
    EXPECT_EQ(queue.try_push(fourth), PushOutcome::Full);
    EXPECT_EQ(fourth.line(), "4");
    EXPECT_EQ(popped_line(queue), "1");
    EXPECT_EQ(queue.try_push(fourth), PushOutcome::Queued);
    for (const char* line : {"2", "3", "4"}) EXPECT_EQ(popped_line(queue), line);
}

TEST(LineQueue, RefusesMessagesOnceTheReceiverIsGone) {
    LineQueue queue(4);
    queue.close_receiver();
    EXPECT_EQ(push_line(queue, "late"), PushOutcome::NoReceiver);
}

TEST(LineQueue, PushWithinWaitsForAFreePlace) {
    LineQueue queue(2);
    ASSERT_EQ(push_line(queue, "first"), PushOutcome::Queued);
    ASSERT_EQ(push_line(queue, "second"), PushOutcome::Queued);
    QueuedMessage request = QueuedMessage::shutdown_request();
    std::thread receiver([&] {
        std::this_thread::sleep_for(20ms);
        queue.try_pop();
    });
    EXPECT_EQ(queue.push_within(request, 10s), PushOutcome::Queued);
    receiver.join();
    EXPECT_EQ(popped_line(queue), "second");
    EXPECT_EQ(popped_line(queue), "Shutdown");
}

TEST(LineQueue, PushWithinGivesUpAfterTheLimit) {
    LineQueue queue(2);
    ASSERT_EQ(push_line(queue, "first"), PushOutcome::Queued);
    ASSERT_EQ(push_line(queue, "second"), PushOutcome::Queued);
    QueuedMessage request = QueuedMessage::shutdown_request();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.push_within(request, 50ms), PushOutcome::Full);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(LineQueue, PopWaitingWakesForALineFromAnotherThread) {
    LineQueue queue(4);
    queue.add_sender();
    std::thread sender([&] {
        std::this_thread::sleep_for(20ms);
        push_line(queue, "woken");
    });
    const std::optional<QueuedMessage> message = queue.pop_waiting();
    sender.join();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->line(), "woken");
}

TEST(LineQueue, PopWaitingEndsWhenTheLastSenderLeavesAnEmptyQueue) {
    LineQueue queue(4);
    queue.add_sender();
    queue.add_sender();
    std::thread senders([&] {
        push_line(queue, "last words");
        queue.remove_sender();
        std::this_thread::sleep_for(20ms);
        queue.remove_sender();
    });
    std::optional<QueuedMessage> first = queue.pop_waiting();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->line(), "last words");
    EXPECT_FALSE(queue.pop_waiting());
    senders.join();
}

TEST(LineQueue, ManySendersKeepEachOwnOrder) {
    constexpr int sender_count = 8;
    constexpr int lines_per_sender = 20000;
    LineQueue queue(1024);
    for (int i = 0; i < sender_count; ++i) queue.add_sender();
    std::vector<std::thread> senders;
    for (int sender = 0; sender < sender_count; ++sender) {
        senders.emplace_back([&queue, sender] {
            for (int line = 0; line < lines_per_sender;) {
                QueuedMessage message = QueuedMessage::copy_of_line(std::to_string(sender) + " " + std::to_string(line));
                if (queue.try_push(message) == PushOutcome::Queued) ++line;  // retry what the full queue refused
            }
            queue.remove_sender();
        });
    }
    std::vector<int> next_line(sender_count, 0);
    while (std::optional<QueuedMessage> message = queue.pop_waiting()) {
        const std::string text(message->line());
        const int sender = std::stoi(text);
        const int line = std::stoi(text.substr(text.find(' ') + 1));
        ASSERT_EQ(line, next_line[sender]) << text;
        ++next_line[sender];
    }
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(next_line, std::vector<int>(sender_count, lines_per_sender));
}

TEST(LineQueue, ReleasesLinesStillQueuedWhenDestroyed) {
    auto queue = std::make_unique<LineQueue>(LINE_QUEUE_CAPACITY);
    for (int i = 0; i < 1000; ++i) push_line(*queue, "never taken");
    queue.reset();  // the leak checker of the sanitizer build sees any line left behind
}

}  // namespace
}  // namespace trovex::logging_detail
