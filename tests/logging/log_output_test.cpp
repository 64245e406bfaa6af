/*
 * Follows events from start_log_output to the bytes in the file: a test starts a log in a
 * temporary directory, emits, releases the LogGuard and compares what was written. The logger and
 * its level limit belong to the whole process and stay installed after a guard has gone, so the
 * tests that expect LOG_LEVEL_OFF need a process in which no log has been started yet. Writing
 * happens on another thread, so a file is read after a guard's release or after
 * write_out_watched_writers has waited for the writer.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "logging/exit_flush.hpp"
#include "logging/logging.hpp"
#include "log_lines.hpp"
#include "temporary_directory.hpp"

namespace trovex::logging_detail {
namespace {

using testing_support::read_file;
using testing_support::TemporaryDirectory;

// What follows the timestamp on a line of each level. The leading space belongs here because
// lines_without_timestamps cuts off the timestamp and its two escape sequences but not the space
// after them.
const std::string INFO_PREFIX = " \x1b[32m INFO\x1b[0m \x1b[2mtrovex\x1b[0m\x1b[2m:\x1b[0m ";
const std::string WARN_PREFIX = " \x1b[33m WARN\x1b[0m \x1b[2mtrovex\x1b[0m\x1b[2m:\x1b[0m ";
const std::string ERROR_PREFIX = " \x1b[31mERROR\x1b[0m \x1b[2mtrovex\x1b[0m\x1b[2m:\x1b[0m ";

// A part that counts how often it is built.
struct CountedPart {
    // append_to is const, so the count lives in the test and is reached through a pointer.
    int* builds;
    void append_to(std::string& out) const {
        ++*builds;
        out.append("built");
    }
};

// How many of this process's descriptors are open on `path`.
int descriptors_open_on(const std::string& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The link gives the file's present name: after a rename an open descriptor counts for the
        // new name, and after a removal Linux adds " (deleted)", so it matches no plain path. An
        // entry whose link cannot be read yields an empty path instead of an exception.
        if (std::filesystem::read_symlink(entry.path(), error) == path) ++count;
    }
    return count;
}

std::string open_failure_of(std::string_view directory, std::string_view log) {
    try {
        // When the log does open, the returned guard is released in this same statement, and the
        // text below makes the comparison in the test fail.
        start_log_output(directory, log);
    } catch (const LogSetupFailure& failure) {
        return failure.what();
    }
    return "<no failure>";
}

TEST(LogOutput, WritesTracingInitializedAndTheEnabledEvents) {
    TemporaryDirectory directory;
    std::optional<LogGuard> guard = start_log_output(directory.path(), "plugin.log");
    emit_event(LogLevel::Info, "Argument: ", std::string("/home/u/notes.pdf"));
    emit_event(LogLevel::Debug, "not written");
    emit_event(LogLevel::Trace, "not written either");
    emit_event(LogLevel::Warn, "a warning");
    emit_event(LogLevel::Error, "Failed to run command");
    // This comes back as one element, since lines_without_timestamps splits at a line feed only
    // where an escape sequence for a new timestamp follows.
    emit_event(LogLevel::Error, "two\nlines");
    // The release has to come before the reading: it lets the writer finish the lines still
    // queued.
    guard.reset();
    EXPECT_EQ(lines_without_timestamps(read_file(directory.file("plugin.log"))),
              (std::vector<std::string>{
                  INFO_PREFIX + "Tracing initialized\n",
                  INFO_PREFIX + "Argument: /home/u/notes.pdf\n",
                  WARN_PREFIX + "a warning\n",
                  ERROR_PREFIX + "Failed to run command\n",
                  ERROR_PREFIX + "two\nlines\n",
              }));
}

TEST(LogOutput, AppendsToAnExistingFile) {
    TemporaryDirectory directory;
    // The temporary stream closes at the end of the statement, so its text is in the file before
    // the log opens it. The file is compared raw below because this first line has no timestamp.
    std::ofstream(directory.file("plugin.log")) << "earlier run\n";
    std::optional<LogGuard> guard = start_log_output(directory.path() + "/", "plugin.log");
    guard.reset();
    const std::string content = read_file(directory.file("plugin.log"));
    EXPECT_TRUE(content.starts_with("earlier run\n\x1b[2m")) << content;
    EXPECT_TRUE(content.ends_with(INFO_PREFIX + "Tracing initialized\n")) << content;
}

TEST(LogOutput, UsesAnAbsoluteLogUnchanged) {
    TemporaryDirectory directory;
    // The directory does not exist, so the start succeeds only if an absolute log replaces the
    // directory instead of being joined to it.
    std::optional<LogGuard> guard = start_log_output("/nonexistent/config", directory.file("absolute.log"));
    guard.reset();
    EXPECT_TRUE(read_file(directory.file("absolute.log")).ends_with("Tracing initialized\n"));
}

TEST(LogOutput, CreatesTheFileWithTheUmaskAppliedAndClosedInChildren) {
    TemporaryDirectory directory;
    // With this mask a file asked for with mode 0666 ends up with 0666 & ~027 = 0640. The mask
    // holds for the whole process, so it is put back as soon as the file has been created.
    const mode_t earlier_umask = umask(027);
    const LogGuard guard = start_log_output(directory.path(), "plugin.log");
    umask(earlier_umask);

    struct stat status {};
    ASSERT_EQ(stat(directory.file("plugin.log").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    int log_descriptors = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != directory.file("plugin.log")) continue;
        ++log_descriptors;
        // Entries of /proc/self/fd are named after the descriptor's number, which fcntl needs.
        const int descriptor = std::stoi(entry.path().filename().string());
        // Close-on-exec is a flag of the descriptor (F_GETFD), whereas append mode is a status
        // flag of the open file (F_GETFL), hence the two different queries.
        EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_NE(fcntl(descriptor, F_GETFL) & O_APPEND, 0);
    }
    // Besides catching a second open descriptor, this makes sure that the loop found one to check
    // at all.
    EXPECT_EQ(log_descriptors, 1);
}

TEST(LogOutput, BuildsNoMessageOfADisabledEvent) {
    TemporaryDirectory directory;
    int builds = 0;
    EXPECT_EQ(LOG_MAX_LEVEL.load(), LOG_LEVEL_OFF);
    // With the level off, the parts must not even be turned into text; a count of 0 shows that the
    // check comes before the formatting.
    emit_event(LogLevel::Error, "before the log: ", CountedPart{&builds});
    EXPECT_EQ(builds, 0);

    std::optional<LogGuard> guard = start_log_output(directory.path(), "plugin.log");
    EXPECT_EQ(LOG_MAX_LEVEL.load(), static_cast<std::uint8_t>(LogLevel::Info));
    // Now a logger is installed, so it is the Info limit that must stop the Debug event before its
    // parts are built.
    emit_event(LogLevel::Debug, "below the filter: ", CountedPart{&builds});
    EXPECT_EQ(builds, 0);
    emit_event(LogLevel::Info, "Title: ", CountedPart{&builds});
    EXPECT_EQ(builds, 1);
    guard.reset();
    EXPECT_EQ(lines_without_timestamps(read_file(directory.file("plugin.log"))).back(), INFO_PREFIX + "Title: built\n");
}

TEST(LogOutput, ReportsALogThatCannotBeOpened) {
    TemporaryDirectory directory;
    std::filesystem::create_directory(directory.file("a-directory"));
    struct Case {
        std::string directory;
        std::string log;
        std::string message;
    };
    // An empty log name leaves the directory itself, hence the same error as for "a-directory".
    // The name with the NUL needs its explicit length, since a std::string made from the bare
    // literal would end at the NUL; 12 covers "plugin.log", the NUL and the dot after it.
    const Case cases[] = {
        {directory.file("missing"), "plugin.log",
         "Failed to open log: Os { code: 2, kind: NotFound, message: \"No such file or directory\" }"},
        {directory.path(), "missing/plugin.log",
         "Failed to open log: Os { code: 2, kind: NotFound, message: \"No such file or directory\" }"},
        {directory.path(), "a-directory",
         "Failed to open log: Os { code: 21, kind: IsADirectory, message: \"Is a directory\" }"},
        {directory.path(), "", "Failed to open log: Os { code: 21, kind: IsADirectory, message: \"Is a directory\" }"},
        // Never the file that the name up to the NUL would name.
        {directory.path(), std::string("plugin.log\0.b", 12),
         "Failed to open log: Error { kind: InvalidInput, message: \"file name contained an unexpected NUL byte\" }"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_failure_of(c.directory, c.log), c.message) << c.directory << " + " << c.log;
    }
    EXPECT_EQ(LOG_MAX_LEVEL.load(), LOG_LEVEL_OFF);  // nothing was installed
    // A failed start must not leave anything behind: neither the missing directory nor, from the
    // name with the NUL, a file called plugin.log.
    EXPECT_FALSE(std::filesystem::exists(directory.file("missing")));
    EXPECT_FALSE(std::filesystem::exists(directory.file("plugin.log")));
}

// A FIFO or a device could hold the initialisation thread in its opening, or
// forever in a write: refused at once, whether or not a FIFO has a reader.
TEST(LogOutput, RefusesALogThatIsNoRegularFileWithoutWaiting) {
    TemporaryDirectory directory;
    ASSERT_EQ(mkfifo(directory.file("fifo").c_str(), 0600), 0);
    const std::string fifo_refused =
        "Failed to open log: Error { kind: InvalidInput, message: \"not a regular file but a FIFO\" }";
    // Without a reader, a plain open of a FIFO for writing would block, and the test would hang
    // here.
    EXPECT_EQ(open_failure_of(directory.path(), "fifo"), fifo_refused);
    // O_NONBLOCK lets the reading end open at once with no writer present. From here on an open
    // for writing would succeed, so the refusal has to come from the kind of file and not from a
    // failed open.
    const int reader = open(directory.file("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(open_failure_of(directory.path(), "fifo"), fifo_refused);
    close(reader);
    EXPECT_EQ(open_failure_of("/", "dev/null"),
              "Failed to open log: Error { kind: InvalidInput, message: \"not a regular file but a character device\" }");
    EXPECT_EQ(LOG_MAX_LEVEL.load(), LOG_LEVEL_OFF);  // nothing was installed
}

TEST(LogOutput, AWriterThreadThatCannotStartEndsTheSetUpAndLeavesTheFileEmpty) {
    TemporaryDirectory directory;
    // A default stack larger than the address space makes every new thread fail.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::size_t{1} << 46), 0);
    // start_log_output creates its thread itself, so the test can reach that thread only through
    // the process-wide default. The default stays in force after this test.
    ASSERT_EQ(pthread_setattr_default_np(&attributes), 0);
    pthread_attr_destroy(&attributes);

    EXPECT_EQ(open_failure_of(directory.path(), "plugin.log"),
              "failed to spawn thread: Os { code: 11, kind: WouldBlock, message: \"Resource temporarily unavailable\" }");
    EXPECT_EQ(LOG_MAX_LEVEL.load(), LOG_LEVEL_OFF);  // nothing was installed
    // The file is opened before the thread is started, so it exists after the failure; it must be
    // empty, and its descriptor closed again.
    EXPECT_TRUE(std::filesystem::exists(directory.file("plugin.log")));
    EXPECT_EQ(read_file(directory.file("plugin.log")), "");
    EXPECT_EQ(descriptors_open_on(directory.file("plugin.log")), 0);
}

// Each start below is a reset: it runs while the State it replaces still holds
// the earlier guard, which goes once the new one is in place.

TEST(LogOutput, AStartNamingAnotherFileMovesTheLogThere) {
    TemporaryDirectory directory;
    std::optional<LogGuard> first = start_log_output(directory.path(), "first.log");
    emit_event(LogLevel::Info, "to the first");
    // The logger points to the new file as soon as this returns, although the first guard is still
    // held: the next event must go to second.log.
    const LogGuard second = start_log_output(directory.path(), "second.log");
    emit_event(LogLevel::Info, "to the second");
    first.reset();  // written out and ended: it closes its file
    EXPECT_EQ(descriptors_open_on(directory.file("first.log")), 0);
    emit_event(LogLevel::Info, "to the second again");
    // The second guard is still held, so its lines are brought into the file by this call and not
    // by a release.
    write_out_watched_writers(std::chrono::seconds(10));

    EXPECT_EQ(lines_without_timestamps(read_file(directory.file("first.log"))),
              (std::vector<std::string>{INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "to the first\n"}));
    EXPECT_EQ(lines_without_timestamps(read_file(directory.file("second.log"))),
              (std::vector<std::string>{INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "to the second\n",
                                        INFO_PREFIX + "to the second again\n"}));
}

// A reset with the log, one without it (which ends the writer), one with it again.
TEST(LogOutput, AStartAfterTheWriterHasEndedStartsAFreshOneOnTheSameFile) {
    TemporaryDirectory directory;
    std::optional<LogGuard> current = start_log_output(directory.path(), "plugin.log");
    // The running writer already has this file, so the new guard joins it; the assignment then
    // releases the old guard without ending the writer. That is why the two starts leave a single
    // "Tracing initialized" before "kept".
    current = start_log_output(directory.path(), "plugin.log");
    emit_event(LogLevel::Info, "kept");
    current.reset();
    emit_event(LogLevel::Info, "dropped: no log is configured");
    write_out_watched_writers(std::chrono::seconds(10));  // returns once the writer thread has ended

    // The earlier writer has ended, so this start needs a new one, which shows as a second
    // "Tracing initialized". The lines already in the file stay.
    current = start_log_output(directory.path(), "plugin.log");
    emit_event(LogLevel::Info, "written again");
    current.reset();
    EXPECT_EQ(lines_without_timestamps(read_file(directory.file("plugin.log"))),
              (std::vector<std::string>{INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "kept\n",
                                        INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "written again\n"}));
    EXPECT_EQ(descriptors_open_on(directory.file("plugin.log")), 0);
}

// Rotation moves the file away or removes it: the running writer's file is then
// no longer the one that the name gives.
TEST(LogOutput, AStartAfterTheFileWasMovedAwayWritesTheFileAsNamed) {
    struct Case {
        std::string_view name;
        bool remove;  // else renamed to plugin.log.1
    };
    for (const Case c : {Case{"moved", false}, Case{"removed", true}}) {
        // Each case gets a directory of its own, so no plugin.log is left over from the case
        // before.
        TemporaryDirectory directory;
        std::optional<LogGuard> current = start_log_output(directory.path(), "plugin.log");
        emit_event(LogLevel::Info, "before");
        if (c.remove) {
            ASSERT_EQ(unlink(directory.file("plugin.log").c_str()), 0);
        } else {
            ASSERT_EQ(rename(directory.file("plugin.log").c_str(), directory.file("plugin.log.1").c_str()), 0);
        }
        // The old guard still holds the running writer, but plugin.log no longer leads to that
        // writer's file. Joining it because the name is equal would send "after" to the file that
        // was moved away.
        std::optional<LogGuard> fresh = start_log_output(directory.path(), "plugin.log");
        emit_event(LogLevel::Info, "after");
        // This releases the old guard, and with it the old writer's descriptor, which is checked
        // below under the file's new name.
        current = std::move(fresh);
        emit_event(LogLevel::Info, "later");
        current.reset();

        EXPECT_EQ(lines_without_timestamps(read_file(directory.file("plugin.log"))),
                  (std::vector<std::string>{INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "after\n",
                                            INFO_PREFIX + "later\n"}))
                << c.name;
        // In the removed case "before" went with the deleted file, so there is nothing to read.
        if (!c.remove) {
            EXPECT_EQ(lines_without_timestamps(read_file(directory.file("plugin.log.1"))),
                      (std::vector<std::string>{INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "before\n"}));
            EXPECT_EQ(descriptors_open_on(directory.file("plugin.log.1")), 0);
        }
    }
}

// The logger moves from file to file while threads emit: every line lands in
// one file whole, and each thread's lines keep their order in each file.
TEST(LogOutput, ThreadsEmittingWhileTheLogMovesLoseNoLine) {
    constexpr int thread_count = 4;
    constexpr int events_per_thread = 20000;  // all of them fit into one writer's queue
    constexpr int starts = 6;
    TemporaryDirectory directory;
    std::optional<LogGuard> current = start_log_output(directory.path(), "0.log");
    // Counts the threads that still emit, so that the loop of starts stops pausing once they are
    // done.
    std::atomic<int> running{thread_count};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < thread_count; ++thread) {
        threads.emplace_back([thread, &running] {
            for (int event = 0; event < events_per_thread; ++event) {
                emit_event(LogLevel::Info, "thread ", std::to_string(thread), " event ", std::to_string(event));
            }
            --running;
        });
    }
    for (int start = 1; start < starts; ++start) {
        // The new log is in place before the assignment releases the old guard, so a thread
        // emitting in between has a live writer at either moment.
        std::optional<LogGuard> fresh = start_log_output(directory.path(), std::to_string(start) + ".log");
        current = std::move(fresh);
        // The pause gives the threads time to emit into each file, so that the moves happen in the
        // middle of the stream.
        if (running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::thread& thread : threads) thread.join();
    current.reset();
    write_out_watched_writers(std::chrono::seconds(10));

    int events = 0;
    for (int start = 0; start < starts; ++start) {
        const std::vector<std::string> lines =
            lines_without_timestamps(read_file(directory.file(std::to_string(start) + ".log")));
        // Emitted once the logger points here, so lines of other threads may come first.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), INFO_PREFIX + "Tracing initialized\n"), 1) << start;
        // Starts afresh for each file at -1, so that event 0 passes the greater-than check. Gaps
        // are allowed here, because a thread's events are spread over six files.
        std::vector<int> last_event(thread_count, -1);
        for (const std::string& line : lines) {
            if (line == INFO_PREFIX + "Tracing initialized\n") continue;
            int thread = -1;
            int event = -1;
            ASSERT_EQ(std::sscanf(line.c_str() + INFO_PREFIX.size(), "thread %d event %d\n", &thread, &event), 2)
                    << line;
            // sscanf would accept a line with foreign bytes after the second number. Rebuilding
            // the line from the two numbers and comparing it whole catches a torn or mixed line.
            ASSERT_EQ(line,
                      INFO_PREFIX + "thread " + std::to_string(thread) + " event " + std::to_string(event) + "\n");
            ASSERT_GT(event, last_event[thread]) << line;
            last_event[thread] = event;
            ++events;
        }
    }
    // Makes up for the gaps allowed above: 4 * 20000 = 80000 events must turn up over the six
    // files together.
    EXPECT_EQ(events, thread_count * events_per_thread);
}

TEST(LogOutput, AStartNamingTheRunningLogKeepsItUntilItsLastGuardIsReleased) {
    TemporaryDirectory directory;
    std::optional<LogGuard> first = start_log_output(directory.path(), "plugin.log");
    std::filesystem::create_symlink(directory.file("plugin.log"), directory.file("link.log"));
    // One name reaches the running log's file through a symbolic link, the other by its absolute
    // path. Both must be recognised as the same file, so the comparison cannot rest on the
    // spelling of the name.
    for (const std::string& log : {std::string("link.log"), directory.file("plugin.log")}) {
        std::optional<LogGuard> second = start_log_output(directory.path(), log);
        first.reset();  // as the state it replaces goes
        emit_event(LogLevel::Info, "kept through ", log);
        // Hands the guard on, so that the next round releases it while a newer guard keeps the
        // writer.
        first = std::move(second);
    }
    // Three starts have named this file, yet one descriptor is open on it: the later starts kept
    // none of their own.
    EXPECT_EQ(descriptors_open_on(directory.file("plugin.log")), 1);
    first.reset();
    EXPECT_EQ(lines_without_timestamps(read_file(directory.file("plugin.log"))),
              (std::vector<std::string>{INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "kept through link.log\n",
                                        INFO_PREFIX + "kept through " + directory.file("plugin.log") + "\n"}));
}

TEST(LogOutput, DropsEventsOnceTheGuardIsReleased) {
    TemporaryDirectory directory;
    std::optional<LogGuard> guard = start_log_output(directory.path(), "plugin.log");
    emit_event(LogLevel::Info, "written");
    guard.reset();
    // The logger stays installed: the event is still formatted, its line dropped.
    EXPECT_EQ(LOG_MAX_LEVEL.load(), static_cast<std::uint8_t>(LogLevel::Info));
    // A count of 1 shows that the parts are still built: the level limit lets the event through,
    // and its line is lost later, at the writer that has ended.
    int builds = 0;
    emit_event(LogLevel::Info, "dropped ", CountedPart{&builds});
    EXPECT_EQ(builds, 1);
    write_out_watched_writers(std::chrono::seconds(10));  // returns once the writer thread has ended
    EXPECT_EQ(lines_without_timestamps(read_file(directory.file("plugin.log"))),
              (std::vector<std::string>{INFO_PREFIX + "Tracing initialized\n", INFO_PREFIX + "written\n"}));
}

TEST(LogOutput, ManyThreadsEmittingAtOnceNeitherTearLinesNorReorderAThread) {
    constexpr int thread_count = 16;
    constexpr int events_per_thread = 3000;
    TemporaryDirectory directory;
    std::optional<LogGuard> guard = start_log_output(directory.path(), "plugin.log");
    std::vector<std::thread> threads;
    for (int thread = 0; thread < thread_count; ++thread) {
        threads.emplace_back([thread] {
            for (int event = 0; event < events_per_thread; ++event) {
                emit_event(LogLevel::Info, "thread ", std::to_string(thread), " event ", std::to_string(event));
            }
        });
    }
    // Join before the release, or lines emitted after it would be dropped and the count below
    // would fall short.
    for (std::thread& thread : threads) thread.join();
    guard.reset();
    write_out_watched_writers(std::chrono::seconds(10));  // however slow the build

    const std::vector<std::string> lines = lines_without_timestamps(read_file(directory.file("plugin.log")));
    // One "Tracing initialized" and 16 * 3000 events make 48001 lines.
    ASSERT_EQ(lines.size(), 1u + thread_count * events_per_thread);  // the queue holds them all
    std::vector<int> next_event(thread_count, 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].starts_with(INFO_PREFIX + "thread ")) << lines[i];
        int thread = -1;
        int event = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str() + INFO_PREFIX.size(), "thread %d event %d\n", &thread, &event), 2);
        ASSERT_EQ(lines[i], INFO_PREFIX + "thread " + std::to_string(thread) + " event " + std::to_string(event) + "\n");
        // Equality, not just a rising number: with one file and no drops, each thread's events
        // must follow one another without a gap.
        ASSERT_EQ(event, next_event[thread]) << lines[i];
        ++next_event[thread];
    }
}

}  // namespace
}  // namespace trovex::logging_detail
