// `trovex open` returns while the application it started keeps running: the
// application is not its child nor ours, runs in a session of its own, and has
// the environment that `trovex` was given, with the variables that `trovex`
// sets for itself as the user had them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "opener_fixture.hpp"

namespace trovex::opener_utility_testing {
namespace {

using namespace std::chrono_literals;

TEST(Detachment, OpenReturnsWhileTheApplicationKeepsRunning) {
    const DesktopFixture fixture;
    furnish(fixture);
    const std::string records = record_dir(fixture, "lingering");
    ProgramStart start{{opener_program(), "open", fixture.home() + "/doc.pdf"}, fixture.environment(records),
                       fixture.home()};
    for (const char* variable :
         {"TROVEX_RECORD_LINGER=1", "TROVEX_TEST_MARK=inherited", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"})
        start.environment.emplace_back(variable);

    const ProgramRun run = run_program(start);  // returns once trovex has ended
    ASSERT_EQ(run.exit_status, 0) << run.error;
    const auto record = desktop_fixture::wait_for_record(records, 10s);
    ASSERT_TRUE(record);
    const pid_t application = static_cast<pid_t>(record->pid);

    EXPECT_EQ(kill(application, 0), 0) << "the application no longer runs";
    EXPECT_NE(record->parent, run.pid);
    EXPECT_NE(record->parent, getpid());
    EXPECT_EQ(waitpid(application, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD) << "the application is our child";
    EXPECT_EQ(record->session, record->pid) << "the application shares a session";
    EXPECT_FALSE(record->ignores_sigpipe) << "the application ignores SIGPIPE, as trovex did not";
    EXPECT_EQ(record->environment.at("TROVEX_TEST_MARK"), "inherited");
    EXPECT_EQ(record->environment.at("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent/bus");
    EXPECT_EQ(record->environment.count("GIO_USE_VFS"), 0u);
    EXPECT_EQ(record->environment.at("HOME"), fixture.home());
    kill(application, SIGTERM);
}

}  // namespace
}  // namespace trovex::opener_utility_testing
