// `trovex index` as a user runs it: the built program on a fixture home, with
// the configuration, the lock, the cache directory and the index file in the
// states that can go wrong.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "name_index/index_lock.hpp"
#include "program_run.hpp"
#include "temporary_directory.hpp"

namespace trovex::index_command {
namespace {

using opener_utility_testing::ProgramRun;
using opener_utility_testing::ProgramStart;
using opener_utility_testing::run_program;
using testing_support::file_exists;
using testing_support::TemporaryDirectory;

// One check covers both calls for a file: when creat fails it returns -1, and close(-1) fails in
// turn. An existing directory is an error, while an existing file would be emptied.
void make(const std::string& path, bool directory = false) {
    if (directory ? ::mkdir(path.c_str(), 0755) != 0 : ::close(::creat(path.c_str(), 0644)) != 0)
        throw std::runtime_error("cannot make " + path);
}

// Uses lstat, which neither follows a symbolic link nor opens anything, so it can also look at the
// FIFO of a later test without blocking.
struct stat status_of(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) throw std::runtime_error("no " + path);
    return status;
}

// Sorted, so the tests do not depend on the order in which the index lists its entries. The
// terminator after the last line adds no empty line, as std::getline finds nothing more to read.
std::vector<std::string> sorted_lines(const std::string& text, char end = '\n') {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, end);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// home/ with notes.txt and work/ (plan.md), a cache directory, a configuration
// directory; the directories' times set back, so that their stamps vouch.
class IndexProgram : public ::testing::Test {
protected:
    IndexProgram() {
        // Parents come before their children, since mkdir makes one level at a time.
        for (const char* directory : {"home", "home/work", "cache", "config"}) make(at(directory), true);
        make(at("home/notes.txt"));
        make(at("home/work/plan.md"));
        // Comes last, because making an entry sets the modification time of the directory that
        // holds it.
        settle();
    }

    std::string at(std::string_view relative) const { return directory_.file(relative); }
    // The program puts its own directory below XDG_CACHE_HOME; cache/trovex does not exist until a
    // refresh or a test makes it.
    std::string index() const { return at("cache/trovex/index"); }

    // Sets the directories' modification times to `seconds` after the epoch.
    void settle(time_t seconds = 1'600'000'000, std::vector<const char*> directories = {"home", "home/work"}) const {
        for (const char* directory : directories) {
            // The access time is left alone. Tests that add a file pass a later second, such as
            // 1'600'000'100, so that the directory differs from its recorded stamp and yet lies
            // well in the past.
            const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
            ::utimensat(AT_FDCWD, at(directory).c_str(), times, 0);
        }
    }

    // Root is not held back by permission bits, so the tests that take them away with chmod set
    // without_file_privileges; otherwise their outcome would depend on who runs them.
    ProgramRun trovex(std::vector<std::string> arguments, bool without_file_privileges = false) const {
        ProgramStart start;
        start.arguments = {TROVEX_OPENER, "index"};
        start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
        // Home, cache and configuration all point into the fixture, which keeps the program off
        // the real ones of whoever runs the tests.
        start.environment = {"HOME=" + at("home"), "XDG_CACHE_HOME=" + at("cache"),
                             "XDG_CONFIG_HOME=" + at("config"), "PATH=/usr/bin:/bin"};
        start.without_file_privileges = without_file_privileges;
        return run_program(start);
    }

    // Reads config/trovex.obn, if there is one. Without --config-dir the program looks in
    // config/anyrun instead, as the status test shows.
    ProgramRun refresh() const { return trovex({"--config-dir", at("config")}); }

    TemporaryDirectory directory_;
};

TEST_F(IndexProgram, IndexesTheHomeWithoutFindFieldsAndListsIt) {
    directory_.write("config/trovex.obn", "(prefix: \":o\")");
    const ProgramRun run = refresh();
    EXPECT_EQ(run.exit_status, 0) << run.error;
    // The three entries are notes.txt, work and work/plan.md. The two directories are home and
    // work: a root counts as a directory read, but not as an entry.
    EXPECT_TRUE(run.error.starts_with("indexed 3 entries in 2 directories (2 read, 0 unchanged) in "))
        << run.error;
    EXPECT_NE(run.error.find(" s: " + index() + ", "), std::string::npos) << run.error;
    // The mask keeps the permission bits and drops the file type. The names in the index are for
    // the user alone, as is the directory around it.
    EXPECT_EQ(status_of(index()).st_mode & 07777, 0600u);
    EXPECT_EQ(status_of(at("cache/trovex")).st_mode & 07777, 0700u);

    const ProgramRun list = trovex({"--list"});
    EXPECT_EQ(list.exit_status, 0) << list.error;
    EXPECT_EQ(sorted_lines(list.output),
              (std::vector<std::string>{at("home/notes.txt"), at("home/work"), at("home/work/plan.md")}));
    // With -0 the same paths end in '\0', so a path with a newline in it could still be told
    // apart.
    EXPECT_EQ(sorted_lines(trovex({"--list", "-0"}).output, '\0'), sorted_lines(list.output));
}

TEST_F(IndexProgram, LeavesTheFileAsItWasWhenNothingChanged) {
    ASSERT_EQ(refresh().exit_status, 0);
    const struct stat before = status_of(index());
    const ProgramRun again = refresh();
    EXPECT_EQ(again.exit_status, 0) << again.error;
    EXPECT_NE(again.error.find("(0 read, 2 unchanged)"), std::string::npos) << again.error;
    EXPECT_NE(again.error.find(", unchanged\n"), std::string::npos) << again.error;
    const struct stat after = status_of(index());
    // The same inode shows that no new file was renamed over the index, and the same time to the
    // nanosecond that it was not written in place either.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    make(at("home/work/added.txt"));
    // Making added.txt changed the time of home/work alone, so that directory is read again and
    // home is taken from the previous index.
    settle(1'600'000'100, {"home/work"});
    const ProgramRun changed = refresh();
    EXPECT_NE(changed.error.find("(1 read, 1 unchanged)"), std::string::npos) << changed.error;
    // The new file exists beside the old one until the rename, so the two cannot share an inode
    // number.
    EXPECT_NE(status_of(index()).st_ino, before.st_ino);
}

// A refresh killed before its rename leaves its new file; the next one that
// writes removes it, and nothing else beside the index.
TEST_F(IndexProgram, RemovesTheNewFileOfARefreshThatEndedMidWrite) {
    ASSERT_EQ(refresh().exit_status, 0);
    make(at("cache/trovex/index.new-Ab12Cd"));
    // Differs from the leftover above in its ending, four characters instead of six, and must
    // survive.
    make(at("cache/trovex/index.new-kept"));
    // Gives the refresh something to write; one that found nothing changed would leave the index,
    // and the leftover with it.
    make(at("home/added.txt"));
    settle(1'600'000'100, {"home"});
    ASSERT_EQ(refresh().exit_status, 0);
    EXPECT_FALSE(file_exists(at("cache/trovex/index.new-Ab12Cd")));
    EXPECT_TRUE(file_exists(at("cache/trovex/index.new-kept")));
}

TEST_F(IndexProgram, StopsOnAMalformedConfigurationWithItsLineAndColumn) {
    directory_.write("config/trovex.obn", "(prefix: \":o\",\n find_roots: [])");
    const ProgramRun run = refresh();
    EXPECT_EQ(run.exit_status, 2);
    // Lines and columns count from 1. On the second line the space is column 1, find_roots takes 2
    // to 11, the colon 12, a space 13, and the opening bracket stands at 14.
    EXPECT_EQ(run.error, "trovex: index: " + at("config/trovex.obn") +
                             ": 2:14: `find_roots` is empty; it needs at least one root\n");
    EXPECT_FALSE(file_exists(index()));
    // This file is well formed and fails only when its root is expanded, so the message names the
    // field and has no line or column.
    directory_.write("config/trovex.obn", "(prefix: \":o\", find_roots: [\"relative\"])");
    EXPECT_EQ(refresh().error, "trovex: index: " + at("config/trovex.obn") +
                                   ": find_roots: \"relative\" is not an absolute path once expanded (\"relative\")\n");
}

TEST_F(IndexProgram, SaysARootThatDoesNotExistAndIndexesTheOthers) {
    // Covers both ways of writing the home directory, "~" and "$HOME".
    directory_.write("config/trovex.obn", "(prefix: \":o\", find_roots: [\"~/gone\", \"$HOME/work\"])");
    const ProgramRun run = refresh();
    EXPECT_EQ(run.exit_status, 0);
    // The one entry is plan.md; work is a root here, so it is not an entry itself.
    EXPECT_TRUE(run.error.starts_with("indexed 1 entry in 2 directories")) << run.error;
    EXPECT_NE(run.error.find("; the root ~/gone does not exist\n"), std::string::npos) << run.error;
}

TEST_F(IndexProgram, SaysThatARefreshIsUnderWayOrWaitsForIt) {
    // No refresh has run yet, so the directory that the lock needs is made by hand.
    ASSERT_EQ(::mkdir(at("cache/trovex").c_str(), 0700), 0);
    auto lock = name_index::IndexLock::take(index(), false);
    ASSERT_TRUE(std::holds_alternative<name_index::IndexLock>(lock));
    const ProgramRun second = refresh();
    // Finding another refresh at work is no failure: the program says so and ends with 0, leaving
    // the index to the one that holds the lock.
    EXPECT_EQ(second.exit_status, 0);
    EXPECT_EQ(second.error, "trovex: index: a refresh of " + index() + " is under way\n");
    EXPECT_FALSE(file_exists(index()));
    EXPECT_NE(trovex({"--status"}).output.find("; a refresh is under way\n"), std::string::npos);

    // Written by the thread below, so it may be read only after join().
    ProgramRun waited;
    std::thread waiting([&] { waited = trovex({"--wait", "--quiet"}); });
    // Gives the program time to start and reach the lock. A slow start cannot fail the check
    // below, since there is no index before the lock is let go.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(file_exists(index()));
    lock = name_index::RefreshUnderWay{};  // lets the lock go
    waiting.join();
    EXPECT_EQ(waited.exit_status, 0) << waited.error;
    EXPECT_EQ(waited.error, "");
    EXPECT_TRUE(file_exists(index()));
}

TEST_F(IndexProgram, CountsADirectoryItMayNotRead) {
    make(at("home/locked"), true);
    make(at("home/locked/secret"));
    ::chmod(at("home/locked").c_str(), 0);
    // Adding locked changed the time of home, which is set back again.
    settle();
    // The mode is restored right after this run, before any expectation, so that the temporary
    // directory can be removed.
    const ProgramRun run = trovex({"--config-dir", at("config")}, true);
    ::chmod(at("home/locked").c_str(), 0755);
    EXPECT_EQ(run.exit_status, 0) << run.error;
    EXPECT_NE(run.error.find("; 1 directory may not be read\n"), std::string::npos) << run.error;
    const std::vector<std::string> listed = sorted_lines(trovex({"--list"}).output);
    // The name of locked comes from reading home, so it is listed; what lies inside it is not.
    EXPECT_NE(std::find(listed.begin(), listed.end(), at("home/locked")), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), at("home/locked/secret")), listed.end());
}

TEST_F(IndexProgram, KeepsThePreviousIndexWhenTheNewOneCannotBeWritten) {
    ASSERT_EQ(refresh().exit_status, 0);
    const struct stat before = status_of(index());
    make(at("home/added.txt"));
    // The refresh has to find a change, or it would have no new file to write. With mode 0500 the
    // cache directory can still be entered and read, but nothing can be created in it.
    settle(1'600'000'100);
    ::chmod(at("cache/trovex").c_str(), 0500);
    const ProgramRun run = trovex({"--config-dir", at("config")}, true);
    ::chmod(at("cache/trovex").c_str(), 0700);
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_TRUE(run.error.ends_with(": Permission denied (os error 13); the previous index stays\n")) << run.error;
    EXPECT_EQ(status_of(index()).st_ino, before.st_ino);
    // The old index still answers, with its three entries and without added.txt.
    EXPECT_EQ(sorted_lines(trovex({"--list"}).output).size(), 3u);
}

TEST_F(IndexProgram, RefusesAFifoWhereTheIndexShouldBeWithoutWaiting) {
    ASSERT_EQ(::mkdir(at("cache/trovex").c_str(), 0700), 0);
    // Opening a FIFO to read normally blocks until a writer comes, so a program that opened it
    // that way would hang here instead of ending with a message.
    ASSERT_EQ(::mkfifo(index().c_str(), 0600), 0);
    const ProgramRun run = refresh();
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_TRUE(run.error.ends_with(" cannot be used as the index: not a regular file but a FIFO\n")) << run.error;
    const ProgramRun list = trovex({"--list"});
    EXPECT_EQ(list.exit_status, 3);
    EXPECT_TRUE(list.error.ends_with(": cannot be read: not a regular file but a FIFO\n")) << list.error;
    // The refresh must not put its file in the place of something that is not an index.
    EXPECT_TRUE(S_ISFIFO(status_of(index()).st_mode));
}

TEST_F(IndexProgram, TellsItsStatusInOneLine) {
    const ProgramRun none = trovex({"--status"});
    EXPECT_EQ(none.output, "index: " + index() + ", none yet (trovex index makes it); no refresh under way\n");
    // The runs below give no --config-dir, so the configuration is looked for in anyrun below
    // XDG_CONFIG_HOME.
    make(at("config/anyrun"), true);
    // Leaving out work also leaves out plan.md, so one entry remains, notes.txt, in one directory,
    // home.
    directory_.write("config/anyrun/trovex.obn", "(prefix: \":o\", find_exclude: [\"work\"])");
    ASSERT_EQ(trovex({}).exit_status, 0);
    // The size holds the root's path, whose length is the temporary directory's.
    EXPECT_EQ(trovex({"--status"}).output,
              "index: " + index() + ", 1 entry in 1 directory, " + std::to_string(status_of(index()).st_size) +
                  " bytes, refreshed just now; roots ~; excluding work; hidden names left out; no refresh under way\n");
    // The index is not refreshed after this change. The status compares the rules it was made
    // with, which exclude work, with those of the configuration now.
    directory_.write("config/anyrun/trovex.obn", "(prefix: \":o\")");
    EXPECT_NE(trovex({"--status"}).output.find("; made from other roots or rules than the configuration's"),
              std::string::npos);
}

// The detached refresh waits here for a lock that the test holds, so that it is
// still running when the caller has ended.
TEST_F(IndexProgram, RunsInTheBackgroundLeavingNoChildToWaitForNorDescriptorOpen) {
    ASSERT_EQ(::mkdir(at("cache/trovex").c_str(), 0700), 0);
    auto lock = name_index::IndexLock::take(index(), false);
    ASSERT_TRUE(std::holds_alternative<name_index::IndexLock>(lock));
    // A pipe that the caller leaves open in what it runs, as a launcher might.
    int pipe_ends[2];
    // Plain pipe() does not set close-on-exec, so the program inherits both ends.
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const ProgramRun run = trovex({"--background", "--wait", "--config-dir", at("config")});
    ::close(pipe_ends[1]);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.error, "");
    // The test closes its own write end first, as the pipe reaches its end only when no process
    // holds one. poll() then returns 1 for the hang-up; a detached refresh that kept the
    // descriptor would let the five seconds run out and give 0.
    pollfd reading{pipe_ends[0], POLLIN, 0};
    ASSERT_EQ(::poll(&reading, 1, 5'000), 1) << "the detached refresh holds the caller's pipe";
    char byte;
    // Nobody writes to the pipe, so a read of 0 bytes is its end and not data.
    EXPECT_EQ(::read(pipe_ends[0], &byte, 1), 0);
    ::close(pipe_ends[0]);
    // The lock is still held, so the caller has ended while the detached refresh waits.
    EXPECT_FALSE(file_exists(index()));

    lock = name_index::RefreshUnderWay{};  // lets the lock go: the detached process makes the index on its own
    const auto released = std::chrono::steady_clock::now();
    // The detached process is not a child of the test and cannot be waited for, so the test
    // watches for its file, for twenty seconds at most.
    while (!file_exists(index()) && std::chrono::steady_clock::now() - released < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(file_exists(index()));
}

}  // namespace
}  // namespace trovex::index_command
