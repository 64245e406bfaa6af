/*
 * Checks that log lines still queued when a process ends reach their destination, and that a
 * stalled or finished writer does not hold up the ending. The cases that call std::exit run in a
 * forked child, whose exit status the parent checks; they pass what they need through globals, as
 * fork copies these and the body is a plain function. The last case calls
 * write_out_watched_writers directly, with limits of its own.
 */
#include "logging/exit_flush.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "logging/log_writer.hpp"
#include "logging/logging.hpp"
#include "log_lines.hpp"
#include "temporary_directory.hpp"
#include "test_sink.hpp"

namespace trovex::logging_detail {
namespace {

using testing_support::read_file;
using testing_support::TemporaryDirectory;

using namespace std::chrono_literals;

// What a child process works with; set before the fork.
std::string child_directory;
// The guard lives on to the end, as it does in the plugin's state.
LogGuard* lasting_guard = nullptr;
std::shared_ptr<SinkRecord> lasting_record;
std::optional<LogWriter> lasting_writer;

// Runs `body` in a child process and returns the child's exit status.
int exit_status_of_child(void (*body)(int exit_status), int exit_status) {
    const pid_t child = fork();
    if (child == 0) {
        body(exit_status);
        // Reached only if the body returns; 99 is a status no case expects. _exit skips the exit
        // handlers copied from the parent.
        _exit(99);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void log_lines_and_exit(int exit_status) {
    lasting_guard = new LogGuard(start_log_output(child_directory, "exit.log"));
    for (int i = 0; i < 2000; ++i) emit_event(LogLevel::Info, "line ", std::to_string(i));
    std::exit(exit_status);
}

TEST(ExitFlush, LinesQueuedBeforeExitReachTheFile) {
    for (const int exit_status : {0, 1}) {  // 1 is how the operation guard ends the process
        TemporaryDirectory directory;
        child_directory = directory.path();
        ASSERT_EQ(exit_status_of_child(log_lines_and_exit, exit_status), exit_status);
        const std::vector<std::string> lines = lines_without_timestamps(read_file(directory.file("exit.log")));
        // The 2000 lines and the "Tracing initialized" that starts the log.
        ASSERT_EQ(lines.size(), 2001u);
        EXPECT_TRUE(lines.front().ends_with(" Tracing initialized\n"));
        EXPECT_TRUE(lines.back().ends_with(" line 1999\n"));
    }
}

void exit_with_a_stalled_writer(int exit_status) {
    lasting_record = std::make_shared<SinkRecord>();
    lasting_record->stall();
    StartedWriter started = start_log_writer(std::make_unique<TestSink>(lasting_record));
    lasting_writer.emplace(std::move(started.writer));
    lasting_guard = new LogGuard(std::move(started.guard));
    lasting_writer->write_line("never out\n");
    // Once the first line's write has begun and stalled, the next line is sure to stay in the
    // queue.
    lasting_record->wait_for_writes_begun(1);
    lasting_writer->write_line("queued behind it\n");
    std::exit(exit_status);
}

TEST(ExitFlush, AStalledWriterDoesNotKeepTheProcessFromEnding) {
    EXPECT_EQ(exit_status_of_child(exit_with_a_stalled_writer, 0), 0);
}

void exit_after_the_writer_ended(int exit_status) {
    lasting_record = std::make_shared<SinkRecord>();
    StartedWriter started = start_log_writer(std::make_unique<TestSink>(lasting_record));
    lasting_writer.emplace(std::move(started.writer));
    { const LogGuard released = std::move(started.guard); }
    // The guard's release ends the writer on its own thread; only after the sink is closed is the
    // line below sure to find no writer.
    lasting_record->wait_until_closed();
    lasting_writer->write_line("dropped\n");
    std::exit(exit_status);
}

TEST(ExitFlush, AWriterThatHasEndedIsNotWaitedFor) {
    EXPECT_EQ(exit_status_of_child(exit_after_the_writer_ended, 3), 3);
}

TEST(ExitFlush, GivesUpOnAStalledWriterAfterTheLimit) {
    auto record = std::make_shared<SinkRecord>();
    record->stall();
    StartedWriter started = start_log_writer(std::make_unique<TestSink>(record));
    started.writer.write_line("stalled\n");
    record->wait_for_writes_begun(1);
    started.writer.write_line("waiting\n");
    const auto start = std::chrono::steady_clock::now();
    write_out_watched_writers(50ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    record->release();
    // Giving up earlier did not drop the writer from the watched ones: with the stall over, this
    // second call writes out both lines.
    write_out_watched_writers(10s);
    EXPECT_EQ(record->all_bytes(), "stalled\nwaiting\n");
}

}  // namespace
}  // namespace trovex::logging_detail
