#include "logging/log_worker.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "test_sink.hpp"

namespace trovex::logging_detail {
namespace {

// A worker with its queue and hand-off, run on a thread of the test's own.
class LogWorkerTest : public ::testing::Test {
protected:
    LogWorkerTest() { queue->add_sender(); }

    ~LogWorkerTest() override {
        if (thread.joinable()) {
            hand_off->close_guard_end();
            queue->remove_sender();
            thread.join();
        }
    }

    void start() {
        thread = std::thread([worker = std::make_shared<LogWorker>(queue, hand_off, std::make_unique<TestSink>(record),
                                                                    progress)] { worker->run(); });
    }

    void push_line(std::string_view line) {
        QueuedMessage message = QueuedMessage::copy_of_line(line);
        ASSERT_EQ(queue->try_push(message), PushOutcome::Queued);
    }

    void push_shutdown_request() {
        QueuedMessage request = QueuedMessage::shutdown_request();
        ASSERT_EQ(queue->try_push(request), PushOutcome::Queued);
    }

    std::shared_ptr<LineQueue> queue = std::make_shared<LineQueue>(LINE_QUEUE_CAPACITY);
    std::shared_ptr<ShutdownHandOff> hand_off = std::make_shared<ShutdownHandOff>();
    std::shared_ptr<SinkRecord> record = std::make_shared<SinkRecord>();
    std::shared_ptr<WriterProgress> progress = std::make_shared<WriterProgress>();
    std::thread thread;
};

TEST_F(LogWorkerTest, WritesABatchInOneWriteWhenTheQueueRunsEmpty) {
    push_line("one\n");
    push_line("two\n");
    push_line("three\n");
    start();
    record->wait_for_writes_begun(1);
    EXPECT_EQ(record->writes(), std::vector<std::string>{"one\ntwo\nthree\n"});
}

TEST_F(LogWorkerTest, NeverWritesLinesQueuedAfterTheShutdownRequest) {
    push_line("before\n");
    push_shutdown_request();
    push_line("after\n");
    start();
    EXPECT_TRUE(hand_off->offer_within(std::chrono::seconds(10)));
    record->wait_until_closed();
    EXPECT_EQ(record->all_bytes(), "before\n");
    QueuedMessage late = QueuedMessage::copy_of_line("later still\n");
    EXPECT_EQ(queue->try_push(late), PushOutcome::NoReceiver);
}

TEST_F(LogWorkerTest, TakesTheHandOffOnlyAfterWritingWhatCameBefore) {
    record->stall();
    push_line("queued first\n");
    push_shutdown_request();
    start();
    record->wait_for_writes_begun(1);
    EXPECT_FALSE(hand_off->offer_within(std::chrono::milliseconds(20)));  // stalled in the write
    record->release();
    EXPECT_TRUE(hand_off->offer_within(std::chrono::seconds(10)));
    EXPECT_EQ(record->all_bytes(), "queued first\n");
}

TEST_F(LogWorkerTest, AfterAFailedWriteGoesOnWithTheNextBatch) {
    const std::string nearly_full(WRITE_BUFFER_CAPACITY - 4, 'x');
    record->stall();
    push_line("wake\n");
    start();
    record->wait_for_writes_begun(1);
    // One batch: the long first line stays buffered, the write for the second
    // fails, so that line is lost and the third is never reached in this batch.
    push_line(nearly_full);
    push_line("lost\n");
    push_line("next batch\n");
    record->fail_next_writes(1, EIO);
    record->release();
    push_shutdown_request();
    EXPECT_TRUE(hand_off->offer_within(std::chrono::seconds(10)));
    record->wait_until_closed();
    EXPECT_EQ(record->all_bytes(), "wake\n" + nearly_full + "next batch\n");
}

TEST_F(LogWorkerTest, ReportsAFailedLastWriteOutOnStandardError) {
    push_line("stays buffered\n");
    record->fail_next_writes(3, ENOSPC);  // the first batch, the batch of the request, the last write-out
    start();
    record->wait_for_writes_begun(1);
    push_shutdown_request();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(hand_off->offer_within(std::chrono::seconds(10)));
    record->wait_until_closed();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Failed to flush. Error: No space left on device (os error 28)\n");
}

TEST_F(LogWorkerTest, EndsWhenNoSendingEndIsLeft) {
    push_line("last\n");
    start();
    queue->remove_sender();
    hand_off->close_guard_end();
    thread.join();
    EXPECT_EQ(record->all_bytes(), "last\n");
    EXPECT_TRUE(progress->finished.load());
}

TEST_F(LogWorkerTest, ReportsHowFarItHasWritten) {
    push_line("a\n");
    push_line("b\n");
    start();
    record->wait_for_writes_begun(1);
    push_shutdown_request();
    EXPECT_TRUE(hand_off->offer_within(std::chrono::seconds(10)));
    record->wait_until_closed();
    EXPECT_EQ(progress->written_through.load(), 3u);  // both lines and the request
}

TEST(LogWorker, IsDoneWithWhatAFailedWriteLost) {
    // A full disk: the flush at exit must not wait for lines that can no longer go out.
    struct Case {
        std::string_view name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the write at the end of the batch fails", {"a\n", "b\n"}},
        {"the write for a line that does not fit fails", {std::string(WRITE_BUFFER_CAPACITY - 1, 'x'), "lost\n"}},
    };
    for (const Case& c : cases) {
        auto queue = std::make_shared<LineQueue>(16);
        auto hand_off = std::make_shared<ShutdownHandOff>();
        auto record = std::make_shared<SinkRecord>();
        auto progress = std::make_shared<WriterProgress>();
        queue->add_sender();
        for (const std::string& line : c.lines) {
            QueuedMessage message = QueuedMessage::copy_of_line(line);
            ASSERT_EQ(queue->try_push(message), PushOutcome::Queued);
        }
        record->fail_next_writes(1000, ENOSPC);
        std::thread writer([worker = std::make_shared<LogWorker>(queue, hand_off, std::make_unique<TestSink>(record),
                                                                  progress)] { worker->run(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (progress->written_through.load() < c.lines.size() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(progress->written_through.load(), c.lines.size()) << c.name;
        hand_off->close_guard_end();
        queue->remove_sender();
        writer.join();
    }
}

TEST_F(LogWorkerTest, EndsABatchAtTheFlushTargetThoughTheQueueIsNotEmpty) {
    record->stall();
    push_line("wake\n");
    start();
    record->wait_for_writes_begun(1);
    for (const char* line : {"0\n", "1\n", "2\n", "3\n", "4\n", "5\n"}) push_line(line);
    progress->flush_target.store(queue->messages_claimed() - 3);  // up to and including "2"
    record->release();
    push_shutdown_request();
    EXPECT_TRUE(hand_off->offer_within(std::chrono::seconds(10)));
    EXPECT_EQ(record->writes(), (std::vector<std::string>{"wake\n", "0\n1\n2\n", "3\n4\n5\n"}));
}

}  // namespace
}  // namespace trovex::logging_detail
