/*
 * Exercises one `SharedState` through initialisations on its own thread and reads with a deadline.
 * The steps report their start and wait for leave to finish through atomic flags, which lets a
 * test stop an initialisation, or the release of an old value, at a chosen point. The state and
 * the flags are global and no test resets them, so a test that expects an empty state needs a
 * process in which nothing was initialised before.
 */
#include "boundary/shared_state.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "boundary/strings.hpp"

namespace trovex::boundary {
namespace {

using namespace std::chrono_literals;

std::atomic<bool> step_entered{false};
std::atomic<bool> step_may_finish{true};
std::atomic<bool> release_may_finish{true};
std::atomic<bool> release_entered{false};

// What the tests keep in the state: the directory it was built from. A value
// built from "slow to release" holds its release until the test lets it go.
struct Built {
    std::string directory;

    explicit Built(std::string_view from) : directory(from) {}
    // Clearing the source matters: a moved-from object still naming "slow to release" would block
    // in its own destructor.
    Built(Built&& other) noexcept : directory(std::move(other.directory)) { other.directory.clear(); }
    ~Built() {
        if (directory != "slow to release") return;
        release_entered = true;
        while (!release_may_finish) std::this_thread::sleep_for(1ms);
    }
};

// `constinit` makes the compiler refuse a state that would need code to run at start-up.
constinit SharedState<Built> STATE;

// [initialisation thread]
Built quick_step(std::string_view directory) {
    step_entered = true;
    return Built(directory);
}

Built held_step(std::string_view directory) {
    step_entered = true;
    while (!step_may_finish) std::this_thread::sleep_for(1ms);
    return Built(directory);
}

Built failing_step(std::string_view) {
    step_entered = true;
    throw std::runtime_error("Unable to install global subscriber: already installed");
}

// Null means that no initialisation has succeeded yet. The text is returned as a copy, so it
// outlives the read.
std::optional<std::string> directory_in_force(const Built* built) {
    if (built == nullptr) return std::nullopt;
    return built->directory;
}

std::optional<std::string> read_waiting_for(std::chrono::milliseconds limit) {
    return STATE.read_once_initialised(std::chrono::steady_clock::now() + limit, directory_in_force);
}

std::optional<std::string> read_now() { return read_waiting_for(0ms); }

void wait_for_step() {
    while (!step_entered) std::this_thread::sleep_for(1ms);
    // Lowered again so that the next wait sees the next step and not this one.
    step_entered = false;
}

// Polls for up to ten seconds, passing over earlier values, and returns the last one seen so that
// a failed expectation shows it.
std::optional<std::string> wait_for(std::string_view wanted) {
    std::optional<std::string> seen;
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        if ((seen = read_now()) == wanted) break;
        std::this_thread::sleep_for(1ms);
    }
    return seen;
}

TEST(SharedState, HoldsNothingBeforeAnInitialisation) {
    EXPECT_EQ(read_now(), std::nullopt);
    EXPECT_EQ(read_waiting_for(10ms), std::nullopt);
}

TEST(SharedState, AWaitingReadWaitsForTheInitialisationStepThatHoldsIt) {
    step_may_finish = false;
    STATE.start_initialisation(make_string("first"), held_step);
    wait_for_step();
    auto reading = std::async(std::launch::async, [] { return read_waiting_for(10s); });
    // Still waiting after 50 ms while the step is held, so the read did not settle for the empty
    // state.
    EXPECT_EQ(reading.wait_for(50ms), std::future_status::timeout);
    step_may_finish = true;
    EXPECT_EQ(reading.get(), "first");
}

TEST(SharedState, AWaitingReadSeesAnInitialisationWhoseThreadHasNotStarted) {
    // There is no `wait_for_step` here: the read may come before the new thread has run at all,
    // and must wait for it even so.
    STATE.start_initialisation(make_string("configured"), quick_step);
    EXPECT_EQ(read_waiting_for(10s), "configured");
}

TEST(SharedState, AWaitingReadGivesUpAtItsDeadline) {
    step_may_finish = false;
    STATE.start_initialisation(make_string("late"), held_step);
    EXPECT_EQ(read_waiting_for(30ms), std::nullopt);
    // The step loops until this is set; the second read then shows that giving up did not disturb
    // the initialisation.
    step_may_finish = true;
    EXPECT_EQ(read_waiting_for(10s), "late");
}

TEST(SharedState, ASecondInitialisationReplacesTheFirst) {
    step_may_finish = false;
    STATE.start_initialisation(make_string("first"), held_step);
    wait_for_step();
    // This call must return while the first step is still held, as the line that lets that step go
    // comes after it.
    STATE.start_initialisation(make_string("second"), quick_step);  // waits for the first
    step_may_finish = true;
    EXPECT_EQ(wait_for("second"), "second");
}

TEST(SharedState, AFailedInitialisationKeepsTheEarlierValue) {
    STATE.start_initialisation(make_string("kept"), quick_step);
    ASSERT_EQ(wait_for("kept"), "kept");
    step_entered = false;
    testing::internal::CaptureStderr();
    STATE.start_initialisation(make_string("lost"), failing_step);
    // Waits for the failing step to end; its report must be written by then, as the capture is
    // read next.
    EXPECT_EQ(read_waiting_for(10s), "kept");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "probe: initialisation failed: Unable to install global subscriber: already installed\n");
}

TEST(SharedState, AFailedFirstInitialisationLeavesNothing) {
    testing::internal::CaptureStderr();
    STATE.start_initialisation(make_string("lost"), failing_step);
    EXPECT_EQ(read_waiting_for(10s), std::nullopt);
    testing::internal::GetCapturedStderr();
}

TEST(SharedState, NoReadWaitsWhileTheEarlierValueIsReleased) {
    STATE.start_initialisation(make_string("slow to release"), quick_step);
    ASSERT_EQ(wait_for("slow to release"), "slow to release");
    // Set before the replacement starts, or the old value could be released before the test looks.
    release_may_finish = false;
    STATE.start_initialisation(make_string("next"), quick_step);
    while (!release_entered) std::this_thread::sleep_for(1ms);
    auto reading = std::async(std::launch::async, [] { return read_waiting_for(10s); });
    // Five seconds is less than the read's own ten, so a blocked read shows up here as a timeout.
    const bool answered = reading.wait_for(5s) == std::future_status::ready;
    // Comes before the assertion, which leaves the test when it fails: the releasing thread would
    // otherwise never get out of its loop.
    release_may_finish = true;
    ASSERT_TRUE(answered) << "a read waited for the earlier value's release";
    EXPECT_EQ(reading.get(), "next");
}

}  // namespace
}  // namespace trovex::boundary
