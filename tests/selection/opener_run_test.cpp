/*
 * Runs run_opener against scripted openers: one that outlasts the limit and one that ends well
 * within it. What becomes of the child is read from /proc, so these tests need Linux.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "fake_opener.hpp"
#include "selection/opener_run.hpp"

namespace trovex {
namespace {

std::string text_of(const RunFailure& failure) {
    std::string out;
    failure.append_to(out);
    return out;
}

TEST(RunFailure, NamesTheSystemErrorOrTheNulByte) {
    EXPECT_EQ(text_of(RunFailure{2}), "No such file or directory (os error 2)");
    EXPECT_EQ(text_of(RunFailure{std::nullopt}), "nul byte found in provided data");
}

// The state letter of process `pid` ('Z' for a zombie), or nothing once it is gone.
std::optional<char> process_state(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(status, line)) return std::nullopt;
    // The process name stands in parentheses and may itself contain ")" or spaces, so the search
    // is for the last ")". In "42 (a) b) S 1" the state is the S two places after it.
    const std::size_t after_name = line.rfind(')');
    if (after_name == std::string::npos || after_name + 2 >= line.size()) return std::nullopt;
    return line[after_name + 2];
}

TEST(RunOpener, GivesUpWaitingAtTheLimitAndLeavesNoZombie) {
    // exec keeps the process id, so the number written to "pid" is also that of the sleep.
    testing_support::FakeOpener opener("echo $$ > \"$d/pid\"; exec sleep 1");
    const auto started = std::chrono::steady_clock::now();
    const OpenerOutcome outcome = run_opener("x", std::chrono::milliseconds(100));
    // 900 ms lies between the limit of 100 ms and the sleep of one second: waiting for the opener
    // to end would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    ASSERT_TRUE(std::holds_alternative<OpenerStillRunning>(outcome));

    const pid_t child = static_cast<pid_t>(std::stol(opener.record("pid")));
    EXPECT_NE(process_state(child), std::nullopt) << "the opener runs on";
    // Once it ends, the reaper collects it: no zombie stays.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A zombie still has its /proc entry and reads as 'Z', so the loop ends early only once the
    // child has been collected.
    while (process_state(child) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(process_state(child), std::nullopt);
}

TEST(RunOpener, AQuickOpenerIsWaitedFor) {
    testing_support::FakeOpener opener("exit 3");
    // The limit is far longer than the script needs, so the outcome must carry its exit status,
    // and 3 is not success.
    const OpenerOutcome outcome = run_opener("x", std::chrono::seconds(30));
    ASSERT_TRUE(std::holds_alternative<OpenerEnded>(outcome));
    EXPECT_FALSE(std::get<OpenerEnded>(outcome).succeeded());
}

}  // namespace
}  // namespace trovex
