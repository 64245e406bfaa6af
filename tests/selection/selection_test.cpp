/*
 * Runs open_selection against a fake trovex program on PATH and checks the two things it leaves
 * behind: the events in the log, and what the program recorded about its start. A test sets up a
 * FakeOpener, calls open_selection with a title and an optional description, then compares
 * events() with lists built by progress_events and joined. The log, the environment and the signal
 * dispositions belong to the whole process, so the fixture skips old events and sets HOME before
 * each test, and PathOverride works for one scope.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/common.hpp"
#include "event_log.hpp"
#include "fake_opener.hpp"
#include "logging/logging.hpp"
#include "selection/opener_run.hpp"
#include "selection/selection.hpp"

namespace trovex {
namespace {

using namespace std::string_view_literals;
using testing_support::EventLog;
using testing_support::FakeOpener;
using testing_support::LoggedEvent;
using Arguments = std::optional<std::vector<std::string>>;

LoggedEvent info(std::string message) { return {"INFO", std::move(message)}; }
LoggedEvent error(std::string message) { return {"ERROR", std::move(message)}; }

// Events 2 to 4, which every selection writes.
std::vector<LoggedEvent> progress_events(std::string_view quoted_title, std::string_view argument,
                                         std::string_view quoted_argument) {
    // The title and the last argument arrive with their quotes on, the middle one bare, since
    // events 3 and 4 escape the same text differently.
    return {info("Title: " + std::string(quoted_title)), info("Argument: " + std::string(argument)),
            info(R"(Running Command: "trovex" "open" )" + std::string(quoted_argument))};
}

// Order is part of the check: a failed expansion is expected before the progress events, a failure
// to run after them.
std::vector<LoggedEvent> joined(std::vector<LoggedEvent> first, const std::vector<LoggedEvent>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Sets PATH, or unsets it, for one scope.
class PathOverride {
public:
    explicit PathOverride(const char* path) {
        // Copied at once, because the setenv or unsetenv below may invalidate the pointer that
        // getenv returned.
        if (const char* saved = getenv("PATH")) saved_ = saved;
        if (path != nullptr) {
            setenv("PATH", path, 1);
        } else {
            unsetenv("PATH");
        }
    }
    ~PathOverride() {
        if (saved_) setenv("PATH", saved_->c_str(), 1);
    }
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    std::optional<std::string> saved_;
};

class OpenSelection : public testing::Test {
protected:
    void SetUp() override {
        EventLog::instance().skip_to_end();
        setenv("HOME", "/home/ana", 1);
        unsetenv("NOPE");
    }
    // Reading also consumes: the loops below compare each round with its own events alone, so
    // earlier ones must not come back.
    std::vector<LoggedEvent> events() { return EventLog::instance().events(); }
};

TEST_F(OpenSelection, TheRoadOfOneRequest) {
    FakeOpener opener;
    open_selection(":open ~/notes.pdf", " ~/notes.pdf");
    EXPECT_EQ(events(), progress_events(R"(":open ~/notes.pdf")", "/home/ana/notes.pdf", R"("/home/ana/notes.pdf")"));
    EXPECT_EQ(opener.arguments(), Arguments({"open", "/home/ana/notes.pdf"}));
}

TEST_F(OpenSelection, NonAsciiArgumentIsBareInEventThreeAndByteEscapedInEventFour) {
    FakeOpener opener;
    open_selection(":open caf\xc3\xa9", " caf\xc3\xa9 ");
    // In the raw string the backslashes are plain text, so event 4 must spell out \xc3\xa9 in
    // eight characters where event 3 holds the two bytes themselves.
    EXPECT_EQ(events(), progress_events("\":open caf\xc3\xa9\"", "caf\xc3\xa9", R"("caf\xc3\xa9")"));
    EXPECT_EQ(opener.arguments(), Arguments({"open", "caf\xc3\xa9"}));
}

// Blank text trims to nothing and ends like no description at all: the opener still gets two
// arguments, the second one empty.
TEST_F(OpenSelection, AbsentOrBlankDescriptionRunsWithAnEmptyArgument) {
    for (const std::optional<std::string_view> description :
         {std::optional<std::string_view>(), std::optional<std::string_view>("\t \u3000\n\u00a0")}) {
        FakeOpener opener;
        open_selection(":open", description);
        EXPECT_EQ(events(), progress_events(R"(":open")", "", R"("")"));
        EXPECT_EQ(opener.arguments(), Arguments({"open", ""}));
    }
}

// A tilde is expanded only at the start of the text, so trimming has to come first: the first case
// loses its no-break space, tab and ideographic space, becomes ~/x, and then /home/ana/x.
TEST_F(OpenSelection, TrimsWhiteSpaceOnlyThenExpands) {
    const struct {
        std::string_view description;
        std::string_view argument;
    } cases[] = {
        {"\u00a0\t~/x\u3000", "/home/ana/x"},
        {"\n ~/a b \r\n", "/home/ana/a b"},
        {"\u200b~/x", "\u200b~/x"},  // a zero-width space stays, so the tilde is not at the start
    };
    for (const auto& test : cases) {
        FakeOpener opener;
        open_selection("t", test.description);
        EXPECT_EQ(opener.arguments(), Arguments({"open", std::string(test.argument)}));
    }
    events();
}

// Expansion is all or nothing: ~/$NOPE stays as it is and does not become /home/ana/$NOPE. The
// error comes before the usual three events, and the opener still runs.
TEST_F(OpenSelection, FailedExpansionIsLoggedAndTheTrimmedTextUsed) {
    const struct {
        std::string_view description;
        std::string_view argument;
    } cases[] = {{" $NOPE/report.txt", "$NOPE/report.txt"}, {"~/$NOPE\t", "~/$NOPE"}};
    for (const auto& test : cases) {
        FakeOpener opener;
        open_selection(":open", test.description);
        EXPECT_EQ(events(), joined({error("error looking key 'NOPE' up: environment variable not found")},
                                   progress_events(R"(":open")", test.argument,
                                                   "\"" + std::string(test.argument) + "\"")));
        EXPECT_EQ(opener.arguments(), Arguments({"open", std::string(test.argument)}));
    }
}

TEST_F(OpenSelection, TitleIsShownInTheQuotedTextForm) {
    FakeOpener opener;
    open_selection("say \"hi\"\t\\ it's l\xc3\xa9 \a", "x");
    const std::vector<LoggedEvent> logged = events();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.front(), info("Title: \"say \\\"hi\\\"\\t\\\\ it's l\xc3\xa9 \\u{7}\""));
}

TEST_F(OpenSelection, ArgumentCannotForgeALogLine) {
    // A newline, then what a line of the log looks like, colours included.
    const std::string_view forged = "x\n2026-01-01T00:00:00.000000Z \x1b[31mERROR\x1b[0m trovex: forged caf\xc3\xa9";
    FakeOpener opener;
    open_selection(":open", forged);
    EXPECT_EQ(events(), progress_events(R"(":open")",
                                        "x\\n2026-01-01T00:00:00.000000Z \\u{1b}[31mERROR\\u{1b}[0m trovex: forged caf\xc3\xa9",
                                        R"("x\n2026-01-01T00:00:00.000000Z \x1b[31mERROR\x1b[0m trovex: forged caf\xc3\xa9")"));
    EXPECT_EQ(opener.arguments(), Arguments({"open", std::string(forged)}));
}

TEST_F(OpenSelection, MissingOpenerGivesTheSystemErrorText) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "trovex-no-opener";
    std::filesystem::create_directories(empty);
    {
        PathOverride no_opener(empty.c_str());
        open_selection(":open x", " x");
    }
    // The command is logged before the start is tried, so its event is there even when nothing
    // could be run.
    EXPECT_EQ(events(), joined(progress_events(R"(":open x")", "x", R"("x")"),
                               {error("No such file or directory (os error 2)")}));
    std::filesystem::remove(empty);
}

TEST_F(OpenSelection, OpenerWithoutExecutePermissionGivesTheSystemErrorText) {
    FakeOpener opener("exit 0", /*executable=*/false);
    open_selection(":open x", " x");
    // Error 13 instead of 2: the file was found on PATH but may not be executed.
    EXPECT_EQ(events(), joined(progress_events(R"(":open x")", "x", R"("x")"),
                               {error("Permission denied (os error 13)")}));
    EXPECT_EQ(opener.arguments(), std::nullopt);
}

TEST_F(OpenSelection, UnsuccessfulEndsAreReportedWithoutDetail) {
    // $$ is the shell's own process id, so the last two scripts end by a signal instead of an exit
    // status; all four must give the same message.
    for (const std::string_view ending : {"exit 1"sv, "exit 255"sv, "kill -KILL $$"sv, "kill -TERM $$"sv}) {
        SCOPED_TRACE(ending);
        FakeOpener opener(ending);
        open_selection(":open x", " x");
        EXPECT_EQ(events(), joined(progress_events(R"(":open x")", "x", R"("x")"), {error("Failed to run command")}));
        EXPECT_EQ(opener.record("runs"), "run\n");
    }
}

TEST_F(OpenSelection, StatusReapedByTheSystemIsUnknownNotAFailure) {
    // A launcher that ignores SIGCHLD: its children are reaped without a wait,
    // and waiting for one fails with ECHILD once it has ended.
    signal(SIGCHLD, SIG_IGN);
    for (const std::string_view ending : {"exit 0"sv, "exit 1"sv}) {
        SCOPED_TRACE(ending);
        FakeOpener opener(ending);
        open_selection(":open x", " x");
        // Exit 0 and exit 1 look alike here because the status is lost, so the event is INFO and
        // claims neither success nor failure.
        EXPECT_EQ(events(), joined(progress_events(R"(":open x")", "x", R"("x")"),
                                   {info("Exit status unknown: the command ran, but the launcher collected its end "
                                         "before the plugin could wait for it")}));
        EXPECT_EQ(opener.record("runs"), "run\n");
    }
    // The disposition holds for the whole process; left ignored, it would take the exit status
    // from later tests too.
    signal(SIGCHLD, SIG_DFL);
}

TEST_F(OpenSelection, ArgumentWithNulByteIsNeverHandedToAChild) {
    FakeOpener opener;
    open_selection(":open", " a\0b"sv);
    // Program arguments end at their first NUL, so the child could only have received a cut-down
    // "a"; the start is refused instead. The sv suffix above keeps the bytes after the NUL in the
    // test's own text.
    EXPECT_EQ(events(), joined(progress_events(R"(":open")", R"(a\0b)", R"("<string-with-nul>")"),
                               {error("nul byte found in provided data")}));
    EXPECT_EQ(opener.arguments(), std::nullopt);
}

TEST_F(OpenSelection, ChildGetsNullDeviceStreamsDefaultSigpipeAndInheritsTheRest) {
    // An ignored signal stays ignored across exec, so the child would inherit this unless it is
    // reset on the way.
    signal(SIGPIPE, SIG_IGN);  // as many launchers do
    setenv("TROVEX_TEST_MARK", "inherited", 1);
    FakeOpener opener;
    open_selection(":open x", " x");
    EXPECT_EQ(opener.record("stdin"), "/dev/null\n");
    EXPECT_EQ(opener.record("stdout"), "/dev/null\n");
    EXPECT_EQ(opener.record("stderr"), "/dev/null\n");
    const std::string ignored = opener.record("sigign");  // "SigIgn:\t<hex mask>\n"
    ASSERT_FALSE(ignored.empty());
    const unsigned long long mask = std::stoull(ignored.substr(ignored.find('\t') + 1), nullptr, 16);
    // Bit n-1 of the mask stands for signal n: SIGPIPE is 13 on Linux, so bit 12, 0x1000, must be
    // clear.
    EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u);
    EXPECT_EQ(opener.record("cwd"), std::filesystem::current_path().string() + "\n");
    EXPECT_EQ(opener.record("mark"), "inherited");
    events();
}

TEST_F(OpenSelection, ReturnsWhileABackgroundProcessOfTheOpenerStillRuns) {
    // The opener leaves a process behind that holds its standard output and error,
    // as an opener that starts an application does.
    FakeOpener opener("sleep 600 & echo $! > \"$d/background\"; exit 0");
    // Reading the child's output until end of file would block here for 600 s, since the sleep
    // keeps those streams open; the end of the opener itself has to be enough.
    open_selection(":open x", " x");
    const std::string recorded = opener.record("background");
    ASSERT_FALSE(recorded.empty());
    const pid_t background = static_cast<pid_t>(std::stol(recorded));
    // Signal 0 delivers nothing and only tells whether the process exists; the SIGKILL after it
    // ends the sleep.
    EXPECT_EQ(kill(background, 0), 0) << "the background process should still run";
    kill(background, SIGKILL);
    EXPECT_EQ(events(), progress_events(R"(":open x")", "x", R"("x")"));
}

// A handler receives just the signal number, so its count has to live outside the test, in an
// atomic because the handler can run at any moment.
std::atomic<int> interruptions{0};
void count_interruption(int) { interruptions.fetch_add(1); }

TEST_F(OpenSelection, AnOpenerThatDoesNotEndIsLeftRunningAfterTheLimit) {
    // exec puts sleep in place of the shell under the same process id, so the pid written is that
    // of the process that goes on running and is killed below.
    FakeOpener opener("echo $$ > \"$d/pid\"; exec sleep 600");
    const auto started = std::chrono::steady_clock::now();
    open_selection(":open x", " x");
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, OPENER_WAIT_LIMIT);
    EXPECT_LT(waited, OPENER_WAIT_LIMIT + std::chrono::seconds(5));
    EXPECT_EQ(events(), joined(progress_events(R"(":open x")", "x", R"("x")"),
                               {error("The opener did not finish within 5 s; it goes on without the launcher waiting")}));
    const pid_t child = static_cast<pid_t>(std::stol(opener.record("pid")));
    EXPECT_EQ(kill(child, 0), 0) << "the opener should still run";
    kill(child, SIGKILL);
}

TEST_F(OpenSelection, WaitIsRepeatedWhenASignalInterruptsIt) {
    // A handler without SA_RESTART, as a launcher may install, makes waitpid
    // return EINTR on this thread while the opener still runs.
    struct sigaction action {};
    // The braces above leave sa_flags at 0, and so without SA_RESTART.
    action.sa_handler = count_interruption;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, nullptr), 0);
    FakeOpener opener("sleep 1; exit 0");
    // Taken here and not in the lambda, where pthread_self would name the interrupter thread.
    const pthread_t launcher_thread = pthread_self();
    std::atomic<bool> opener_ended{false};
    std::thread interrupter([&] {
        // Signals go out every 50 ms while the opener sleeps for 1 s, since one that arrives
        // before the wait begins interrupts nothing.
        while (!opener_ended.load()) {
            pthread_kill(launcher_thread, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    open_selection(":open x", " x");
    // The thread holds references to locals of this test, so it must be told to stop and joined
    // before they go.
    opener_ended.store(true);
    interrupter.join();
    EXPECT_GT(interruptions.load(), 0);
    EXPECT_EQ(events(), progress_events(R"(":open x")", "x", R"("x")"));
    EXPECT_EQ(opener.record("runs"), "run\n");
}

TEST_F(OpenSelection, SearchesThePathOfTheMomentAndRemembersNothing) {
    FakeOpener first;
    open_selection(":open x", " x");
    open_selection(":open x", " x");
    EXPECT_EQ(first.record("runs"), "run\nrun\n");
    {
        FakeOpener second;  // now first on PATH
        open_selection(":open y", " y");
        EXPECT_EQ(second.arguments(), Arguments({"open", "y"}));
    }
    // Still two lines, one per run: the third request went to the second opener, so no path found
    // earlier was reused.
    EXPECT_EQ(first.record("runs"), "run\nrun\n");
    events();
}

TEST_F(OpenSelection, UnsetPathMeansTheDefaultSearchPath) {
    for (const char* directory : {"/bin/trovex", "/usr/bin/trovex"}) {
        // The default search path usually covers these two directories, and a real trovex there
        // would be started instead of not being found.
        if (std::filesystem::exists(directory)) GTEST_SKIP() << directory << " exists on this machine";
    }
    {
        PathOverride unset(nullptr);
        open_selection(":open x", " x");
    }
    EXPECT_EQ(events(), joined(progress_events(R"(":open x")", "x", R"("x")"),
                               {error("No such file or directory (os error 2)")}));
}

// Without a started log output, as in a plugin whose configuration names no log.
TEST(OpenSelectionWithoutLog, EventsAreDiscardedAndTheOpenerStillRuns) {
    // The log level is shared by the process, so this test needs one where no earlier test has
    // started the log, as when a runner gives each test its own process.
    if (LOG_MAX_LEVEL.load() != LOG_LEVEL_OFF) GTEST_SKIP() << "a log was started earlier in this process";
    setenv("HOME", "/home/ana", 1);
    FakeOpener opener;
    open_selection(":open ~/x", " ~/x");
    EXPECT_EQ(opener.arguments(), Arguments({"open", "/home/ana/x"}));
}

}  // namespace
}  // namespace trovex
