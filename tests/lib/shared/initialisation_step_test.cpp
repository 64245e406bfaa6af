// The initialisation step: the defaults when the file cannot be used, and the
// log that an accepted file names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "lib/shared/initialisation_step.hpp"
#include "temporary_directory.hpp"

namespace trovex {
namespace {

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::TemporaryDirectory;

// Comparing with Config{} alone would still pass if the defaults themselves changed, so the prefix
// and the absent log are pinned as well.
void expect_defaults(const State& state) {
    EXPECT_EQ(state.config, Config{});
    EXPECT_EQ(state.config.prefix, ":open");
    EXPECT_FALSE(state.config.log.has_value());
    EXPECT_FALSE(state.log_guard.has_value());
}

TEST(InitialisationStep, TakesTheDefaultsWithoutAFile) {
    const TemporaryDirectory directory;
    expect_defaults(run_initialisation_step(directory.path()));
}

TEST(InitialisationStep, TakesTheDefaultsForAFileItCannotRead) {
    const TemporaryDirectory directory;
    // A directory under the file's name exists but cannot be read as a file, not even by root,
    // whom missing permission bits would not stop.
    ASSERT_EQ(::mkdir(directory.file("trovex.obn").c_str(), 0755), 0);
    expect_defaults(run_initialisation_step(directory.path()));
}

TEST(InitialisationStep, TakesTheDefaultsForAMalformedFileAndStartsNoLogItNames) {
    const TemporaryDirectory directory;
    // The brackets balance and the log is well formed, but there is no prefix, which the accepted
    // files in these tests all give. The default ":open" is not filled in for it; the whole file
    // is refused.
    directory.write("trovex.obn", "(log: Some(\"plugin.log\"))");
    expect_defaults(run_initialisation_step(directory.path()));
    EXPECT_FALSE(file_exists(directory.file("plugin.log")));
}

TEST(InitialisationStep, UsesAnAcceptedFileWholeWithoutALog) {
    const TemporaryDirectory directory;
    // An empty prefix is a value of its own and must not be replaced by the default ":open".
    directory.write("trovex.obn", "(prefix: \"\")");
    const State state = run_initialisation_step(directory.path());
    EXPECT_EQ(state.config, (Config{"", std::nullopt}));
    EXPECT_FALSE(state.log_guard.has_value());
}

TEST(InitialisationStep, StartsARelativeLogBelowTheDirectory) {
    const TemporaryDirectory directory;
    ASSERT_EQ(::mkdir(directory.file("logs").c_str(), 0755), 0);
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"logs/plugin.txt\"))");
    {
        const State state = run_initialisation_step(directory.path());
        EXPECT_EQ(state.config, (Config{":o", "logs/plugin.txt"}));
        EXPECT_TRUE(state.log_guard.has_value());
    }  // releasing the guard writes out what was queued
    EXPECT_NE(read_file(directory.file("logs/plugin.txt")).find("Tracing initialized"), std::string::npos);
}

TEST(InitialisationStep, StartsAnAbsoluteLogWhereItNamesIt) {
    const TemporaryDirectory directory;
    const TemporaryDirectory elsewhere;
    const std::string log_path = elsewhere.file("plugin.log");
    // With implicit_some enabled the log may be a bare string; without that line the value has to
    // be written as Some(...).
    directory.write("trovex.obn", "#![enable(implicit_some)]\n(prefix: \":o\", log: \"" + log_path + "\")");
    { const State state = run_initialisation_step(directory.path()); }
    EXPECT_NE(read_file(log_path).find("Tracing initialized"), std::string::npos);
    EXPECT_FALSE(file_exists(directory.file(log_path)));
}

TEST(InitialisationStep, FailsWhenTheLogIsInAMissingDirectory) {
    const TemporaryDirectory directory;
    // The file itself is valid, so this does not fall back to the defaults as a missing or
    // malformed file does: a log that cannot be opened is thrown to the caller.
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"missing/plugin.log\"))");
    try {
        run_initialisation_step(directory.path());
        FAIL() << "the log set-up did not fail";
    } catch (const LogSetupFailure& failure) {
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // message and leaves the cause after it open.
        EXPECT_EQ(std::string(failure.what()).rfind("Failed to open log: ", 0), 0u) << failure.what();
    }
}

TEST(InitialisationStep, ReadsTrovexObnInTheWorkingDirectoryForAnEmptyDirectoryText) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":cwd\")");
    // The empty text must give the relative name trovex.obn, which the working directory decides;
    // joining it with a slash would look for /trovex.obn at the root instead.
    ASSERT_EQ(::chdir(directory.path().c_str()), 0);
    EXPECT_EQ(run_initialisation_step("").config.prefix, ":cwd");
}

// With one initialisation per process a configuration error is written nowhere;
// only a log started by an earlier initialisation receives it.
TEST(InitialisationStep, WritesALaterConfigurationErrorIntoTheFirstLog) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":first\", log: Some(\"plugin.log\"))");
    std::optional<State> first = run_initialisation_step(directory.path());
    ASSERT_TRUE(first->log_guard.has_value());

    directory.write("trovex.obn", "(prefix: :open)");
    const State second = run_initialisation_step(directory.path());
    expect_defaults(second);
    first.reset();  // the writer writes out what was queued

    const std::string log = read_file(directory.file("plugin.log"));
    const std::size_t tracing = log.find("Tracing initialized");
    const std::size_t error = log.find("ERROR");
    ASSERT_NE(tracing, std::string::npos) << log;
    ASSERT_NE(error, std::string::npos) << log;
    EXPECT_LT(tracing, error);
    EXPECT_NE(log.find(" 1:10: expected a string for `prefix`, found `:`\n", error), std::string::npos) << log;
}

TEST(InitialisationStep, WritesAnUnreadableCauseIntoTheFirstLog) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":first\", log: Some(\"plugin.log\"))");
    std::optional<State> first = run_initialisation_step(directory.path());
    const TemporaryDirectory empty;
    expect_defaults(run_initialisation_step(empty.path()));
    first.reset();
    // 2 is ENOENT, the error of opening a file that is not there. The step takes the defaults, yet
    // the cause still reaches the log that is running.
    EXPECT_NE(read_file(directory.file("plugin.log")).find(" No such file or directory (os error 2)\n"),
              std::string::npos);
}

// Each reset runs the step again while the State it replaces still holds the
// log; the replaced State goes once the new one is in place.
void reset(std::optional<State>& current, const std::string& directory) {
    // Done before `current` is touched: if the step throws, as for a log it cannot open, the State
    // in force stays as it was.
    std::optional<State> fresh = run_initialisation_step(directory);
    current = std::move(fresh);
}

// The lines of `log` that end with `message`.
std::size_t lines_ending_with(const std::string& log, const std::string& message) {
    std::size_t count = 0;
    // The space in front keeps the message from matching inside a longer word, and the newline
    // anchors it to the line's end. In a line "x after the reset" the message "after the reset"
    // counts 1, in "x after the reset again" it counts 0.
    for (std::size_t at = log.find(" " + message + "\n"); at != std::string::npos;
         at = log.find(" " + message + "\n", at + 1)) {
        ++count;
    }
    return count;
}

TEST(InitialisationStep, AResetNamingTheRunningLogKeepsItAndAppliesTheRestOfTheFile) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":first\", log: Some(\"plugin.log\"))");
    std::optional<State> current = run_initialisation_step(directory.path());

    // The same file by another name.
    directory.write("trovex.obn", "(prefix: \":second\", log: Some(\"" + directory.file("plugin.log") + "\"))");
    reset(current, directory.path());
    EXPECT_EQ(current->config.prefix, ":second");
    EXPECT_TRUE(current->log_guard.has_value());
    // The State that started the writer has been replaced by now; the event can arrive only if the
    // new State's guard keeps the same writer going.
    emit_event(LogLevel::Info, "after the reset");
    current.reset();  // the last guard: the writer writes out what was queued

    const std::string log = read_file(directory.file("plugin.log"));
    // Starting a log writes this line, so a second one would mean that the log had been opened
    // anew.
    EXPECT_EQ(lines_ending_with(log, "Tracing initialized"), 1u) << log;
    EXPECT_EQ(lines_ending_with(log, "after the reset"), 1u) << log;
}

TEST(InitialisationStep, AResetNamingAnotherLogMovesTheLogThere) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":first\", log: Some(\"first.log\"))");
    std::optional<State> current = run_initialisation_step(directory.path());
    directory.write("trovex.obn", "(prefix: \":second\", log: Some(\"second.log\"))");
    reset(current, directory.path());
    EXPECT_EQ(current->config.prefix, ":second");
    emit_event(LogLevel::Info, "after the reset");
    current.reset();

    EXPECT_EQ(lines_ending_with(read_file(directory.file("first.log")), "Tracing initialized"), 1u);
    EXPECT_EQ(lines_ending_with(read_file(directory.file("first.log")), "after the reset"), 0u);
    EXPECT_EQ(lines_ending_with(read_file(directory.file("second.log")), "Tracing initialized"), 1u);
    EXPECT_EQ(lines_ending_with(read_file(directory.file("second.log")), "after the reset"), 1u);
}

// A reset without the log ends its writer; a later reset with the log must not
// find it gone and refuse, nor keep the earlier configuration.
TEST(InitialisationStep, AResetWithTheLogAfterOneWithoutItStartsTheLogAgain) {
    const TemporaryDirectory directory;
    const std::string with_log = "(prefix: \":first\", log: Some(\"plugin.log\"))";
    directory.write("trovex.obn", with_log);
    std::optional<State> current = run_initialisation_step(directory.path());
    reset(current, directory.path());
    directory.write("trovex.obn", "(prefix: \":second\")");
    reset(current, directory.path());
    EXPECT_FALSE(current->log_guard.has_value());
    // No writer runs now, so the event is dropped; it must not be kept for the log that starts
    // later.
    emit_event(LogLevel::Info, "without a log");

    directory.write("trovex.obn", "(prefix: \":third\", log: Some(\"plugin.log\"))");
    reset(current, directory.path());
    EXPECT_EQ(current->config.prefix, ":third");
    EXPECT_TRUE(current->log_guard.has_value());
    emit_event(LogLevel::Info, "after the third reset");
    current.reset();

    const std::string log = read_file(directory.file("plugin.log"));
    // One line from the first start and one from the last reset; the reset with the same log adds
    // none. Both being there also shows that a restart appends to the file instead of emptying it.
    EXPECT_EQ(lines_ending_with(log, "Tracing initialized"), 2u) << log;
    EXPECT_EQ(lines_ending_with(log, "without a log"), 0u) << log;
    EXPECT_EQ(lines_ending_with(log, "after the third reset"), 1u) << log;
}

// As log rotation does: the log is renamed, then the launcher is reset.
TEST(InitialisationStep, AResetAfterTheLogWasMovedAwayWritesTheLogAsNamed) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":first\", log: Some(\"plugin.log\"))");
    std::optional<State> current = run_initialisation_step(directory.path());
    // Renaming does not disturb an open file: the running writer would go on writing into
    // plugin.log.1, and nothing is named plugin.log any more.
    ASSERT_EQ(::rename(directory.file("plugin.log").c_str(), directory.file("plugin.log.1").c_str()), 0);
    directory.write("trovex.obn", "(prefix: \":second\", log: Some(\"plugin.log\"))");
    // The path is the same text as before but no longer leads to the file being written. Comparing
    // names alone would keep the old writer and leave plugin.log missing.
    reset(current, directory.path());
    EXPECT_EQ(current->config.prefix, ":second");
    emit_event(LogLevel::Info, "after the reset");
    current.reset();

    const std::string moved = read_file(directory.file("plugin.log.1"));
    const std::string fresh = read_file(directory.file("plugin.log"));
    EXPECT_EQ(lines_ending_with(moved, "Tracing initialized"), 1u) << moved;
    EXPECT_EQ(lines_ending_with(moved, "after the reset"), 0u) << moved;
    EXPECT_EQ(lines_ending_with(fresh, "Tracing initialized"), 1u) << fresh;
    EXPECT_EQ(lines_ending_with(fresh, "after the reset"), 1u) << fresh;
}

}  // namespace
}  // namespace trovex
