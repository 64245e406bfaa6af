/*
 * Runs a real writer thread against a sink whose writes the test can hold back. Lines go in
 * through `writer`, the thread passes them to the sink, and `record` keeps each write for the test
 * to compare. Releasing `guard` asks the thread to end, and `wait_until_closed` returns once the
 * thread has let go of its sink. A test that stalls the thread must release it before that wait,
 * or the wait would never return.
 */
#include "logging/log_writer.hpp"
#include "logging/log_worker.hpp"

#include <gtest/gtest.h>

#include "test_sink.hpp"

namespace trovex::logging_detail {
namespace {

using namespace std::chrono_literals;

// A started writer whose sink the test controls, with both ends releasable.
class LogWriterTest : public ::testing::Test {
protected:
    LogWriterTest() {
        StartedWriter started = start_log_writer(std::make_unique<TestSink>(record));
        writer.emplace(std::move(started.writer));
        guard.emplace(std::move(started.guard));
    }

    // Stalls the writer thread inside its first write, so that everything written
    // after this stays in the queue until `record->release()`.
    void stall_writer_thread() {
        // The stall has to come before the line, or the thread could finish writing it and go on.
        // Once that write has begun, the line has left the queue, which is then empty and has its
        // whole capacity free.
        record->stall();
        writer->write_line("wake\n");
        record->wait_for_writes_begun(1);
    }

    std::string numbered_lines(int count, int first = 0) {
        std::string lines;
        for (int i = first; i < first + count; ++i) lines += "line " + std::to_string(i) + "\n";
        return lines;
    }

    void write_numbered_lines(int count, int first = 0) {
        for (int i = first; i < first + count; ++i) writer->write_line("line " + std::to_string(i) + "\n");
    }

    std::shared_ptr<SinkRecord> record = std::make_shared<SinkRecord>();
    // Optional, so that a test can release either end by itself and at a chosen moment.
    std::optional<LogWriter> writer;
    std::optional<LogGuard> guard;
};

TEST_F(LogWriterTest, DropsTheLineAfter128000QueuedOnesAndWritesTheQueuedOnes) {
    stall_writer_thread();
    write_numbered_lines(static_cast<int>(LINE_QUEUE_CAPACITY));
    // "wake" no longer takes a place, so the lines before this one fill the queue exactly and this
    // is the first without room.
    writer->write_line("dropped\n");
    record->release();
    record->wait_for_writes_begun(2);  // the queue has room for the shutdown request again
    guard.reset();
    record->wait_until_closed();
    EXPECT_EQ(record->all_bytes(), "wake\n" + numbered_lines(static_cast<int>(LINE_QUEUE_CAPACITY)));
}

TEST_F(LogWriterTest, WritesALongLineDirectlyAfterWhatWasBuffered) {
    stall_writer_thread();
    // Too long for the buffer, so "short" must be written first to keep the order. "tail" is
    // buffered again and goes out in a write of its own.
    const std::string long_line(WRITE_BUFFER_CAPACITY + 808, 'L');
    writer->write_line("short\n");
    writer->write_line(long_line);
    writer->write_line("tail\n");
    record->release();
    guard.reset();
    record->wait_until_closed();
    EXPECT_EQ(record->writes(), (std::vector<std::string>{"wake\n", "short\n", long_line, "tail\n"}));
}

TEST_F(LogWriterTest, ReleasingTheGuardReturnsOnceQueuedLinesAreWritten) {
    write_numbered_lines(1000);
    guard.reset();
    // There is no wait for the close here: releasing the guard must itself have waited until the
    // lines were written.
    EXPECT_EQ(record->all_bytes(), numbered_lines(1000));
}

TEST_F(LogWriterTest, NeverWritesLinesQueuedAfterTheGuardIsReleased) {
    writer->write_line("kept\n");
    guard.reset();
    // This line stands behind the shutdown request, where the thread no longer reads.
    writer->write_line("after release\n");
    record->wait_until_closed();
    writer->write_line("after the thread ended\n");  // dropped without a report
    EXPECT_EQ(record->all_bytes(), "kept\n");
}

TEST_F(LogWriterTest, ReportsTheShutdownFailureOnStandardOutputWhenTheQueueStaysFull) {
    stall_writer_thread();
    write_numbered_lines(static_cast<int>(LINE_QUEUE_CAPACITY));
    ::testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    // The request finds no free place, so the release waits at least 100 ms for one, then reports
    // the failure and returns.
    guard.reset();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Failed to send shutdown signal to logging worker. Error: Shutdown\n");
    EXPECT_GE(waited, 100ms);

    // The writer thread keeps running, and ends once the logger's end is gone too.
    record->release();
    // No shutdown request got into the queue, so without this reset the wait below would never
    // end.
    writer.reset();
    record->wait_until_closed();
    EXPECT_EQ(record->all_bytes(), "wake\n" + numbered_lines(static_cast<int>(LINE_QUEUE_CAPACITY)));
}

TEST_F(LogWriterTest, TheShutdownRequestTakesTheLastFreePlaceOfTheQueue) {
    stall_writer_thread();
    // One line fewer than the capacity leaves a single place, which the request takes.
    write_numbered_lines(static_cast<int>(LINE_QUEUE_CAPACITY) - 1);
    ::testing::internal::CaptureStdout();
    guard.reset();  // queued at once; the stalled writer lets the wait for its end run out
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    writer->write_line("dropped: the queue is full again\n");
    record->release();
    record->wait_until_closed();
    EXPECT_EQ(record->all_bytes(), "wake\n" + numbered_lines(static_cast<int>(LINE_QUEUE_CAPACITY) - 1));
}

TEST_F(LogWriterTest, GivesAStalledWriterOneSecondToEnd) {
    stall_writer_thread();
    writer->write_line("queued\n");
    ::testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    guard.reset();
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
    // Unlike a request that could not be queued, a thread that does not end in time is not
    // reported.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    record->release();
    record->wait_until_closed();
    EXPECT_EQ(record->all_bytes(), "wake\nqueued\n");
}

TEST_F(LogWriterTest, AssigningOverAGuardShutsItsWriterDown) {
    writer->write_line("first writer\n");
    auto other_record = std::make_shared<SinkRecord>();
    StartedWriter other = start_log_writer(std::make_unique<TestSink>(other_record));
    *guard = std::move(other.guard);  // as a later initialisation replaces the state
    // Checked before waiting for the close: the assignment itself must have seen the first
    // writer's line out.
    EXPECT_EQ(record->all_bytes(), "first writer\n");
    record->wait_until_closed();

    other.writer.write_line("second writer\n");
    guard.reset();
    other_record->wait_until_closed();
    EXPECT_EQ(other_record->all_bytes(), "second writer\n");
}

TEST_F(LogWriterTest, TheWriterRunsUntilItsLastGuardIsReleased) {
    std::optional<LogGuard> second(std::in_place, guard->worker());  // as a re-initialisation keeps the log
    guard.reset();
    // Had the first release sent a shutdown request, this line would be queued behind it and lost.
    writer->write_line("still written\n");
    second.reset();
    record->wait_until_closed();
    EXPECT_EQ(record->all_bytes(), "still written\n");
}

}  // namespace
}  // namespace trovex::logging_detail
