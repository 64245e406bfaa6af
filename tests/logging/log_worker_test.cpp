#include "logging/log_worker.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "test_sink.hpp"

namespace trovex::logging_detail {
namespace {

using namespace std::chrono_literals;

// A worker with its queue, run on a thread of the test's own.
class LogWorkerTest : public ::testing::Test {
protected:
    LogWorkerTest() { queue->add_sender(); }

    ~LogWorkerTest() override {
        if (!thread.joinable()) return;
        queue->remove_sender();
        thread.join();
    }

    void start() {
        thread = std::thread(
            [worker = std::make_shared<LogWorker>(queue, std::make_unique<TestSink>(record))] { worker->run(); });
    }

    void push_shutdown_request() { ASSERT_EQ(queue->push_shutdown_request_within(0ms), PushOutcome::Queued); }

    // Waits until the worker has ended and released its sink.
    void wait_until_done() {
        ASSERT_TRUE(queue->wait_until_closed_within(10000ms));
        record->wait_until_closed();
    }

    std::shared_ptr<LineQueue> queue = std::make_shared<LineQueue>(LINE_QUEUE_CAPACITY);
    std::shared_ptr<SinkRecord> record = std::make_shared<SinkRecord>();
    std::thread thread;
};

TEST_F(LogWorkerTest, WritesABatchInOneWriteWhenTheQueueRunsEmpty) {
    for (const char* line : {"one\n", "two\n", "three\n"}) queue->push_or_drop(line);
    start();
    record->wait_for_writes_begun(1);
    EXPECT_EQ(record->writes(), std::vector<std::string>{"one\ntwo\nthree\n"});
}

TEST_F(LogWorkerTest, NeverWritesLinesQueuedAfterTheShutdownRequest) {
    queue->push_or_drop("before\n");
    push_shutdown_request();
    queue->push_or_drop("after\n");
    start();
    wait_until_done();
    EXPECT_EQ(record->all_bytes(), "before\n");
    queue->push_or_drop("later still\n");
    EXPECT_EQ(queue->dropped_lines(), 1u);
}

TEST_F(LogWorkerTest, AfterAFailedWriteGoesOnWithTheNextBatch) {
    const std::string nearly_full(WRITE_BUFFER_CAPACITY - 4, 'x');
    record->stall();
    queue->push_or_drop("wake\n");
    start();
    record->wait_for_writes_begun(1);
    // One batch: the long first line stays buffered, the write for the second
    // fails, so that line is lost; the third goes out with the buffered bytes.
    for (const std::string& line : {nearly_full, std::string("lost\n"), std::string("next batch\n")}) {
        queue->push_or_drop(line);
    }
    record->fail_next_writes(1, EIO);
    record->release();
    push_shutdown_request();
    wait_until_done();
    EXPECT_EQ(record->all_bytes(), "wake\n" + nearly_full + "next batch\n");
}

TEST_F(LogWorkerTest, ReportsAFailedLastWriteOutOnStandardError) {
    queue->push_or_drop("stays buffered\n");
    record->fail_next_writes(2, ENOSPC);  // the first batch's write, the last write-out
    start();
    record->wait_for_writes_begun(1);
    ::testing::internal::CaptureStderr();
    push_shutdown_request();
    wait_until_done();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Failed to flush. Error: No space left on device (os error 28)\n");
}

TEST_F(LogWorkerTest, EndsWhenNoSendingEndIsLeft) {
    queue->push_or_drop("last\n");
    start();
    queue->remove_sender();
    thread.join();
    EXPECT_EQ(record->all_bytes(), "last\n");
    EXPECT_TRUE(queue->closed());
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
        auto record = std::make_shared<SinkRecord>();
        queue->add_sender();
        for (const std::string& line : c.lines) queue->push_or_drop(line);
        record->fail_next_writes(1000, ENOSPC);
        std::thread writer(
            [worker = std::make_shared<LogWorker>(queue, std::make_unique<TestSink>(record))] { worker->run(); });
        EXPECT_TRUE(queue->wait_until_written(std::chrono::steady_clock::now() + 10s)) << c.name;
        EXPECT_FALSE(queue->closed()) << c.name;
        queue->remove_sender();
        writer.join();
    }
}

TEST_F(LogWorkerTest, EndsABatchAtAWriteOutThoughTheQueueIsNotEmpty) {
    record->stall();
    queue->push_or_drop("wake\n");
    start();
    record->wait_for_writes_begun(1);
    for (const char* line : {"0\n", "1\n", "2\n"}) queue->push_or_drop(line);
    // As the exit handler asks, with no time to wait: the lines so far come first.
    EXPECT_FALSE(queue->wait_until_written(std::chrono::steady_clock::now()));
    for (const char* line : {"3\n", "4\n", "5\n"}) queue->push_or_drop(line);
    record->release();
    push_shutdown_request();
    wait_until_done();
    EXPECT_EQ(record->writes(), (std::vector<std::string>{"wake\n", "0\n1\n2\n", "3\n4\n5\n"}));
}

}  // namespace
}  // namespace trovex::logging_detail
