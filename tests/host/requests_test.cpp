/*
 * Drives initialisation and requests through their public calls, with plain functions injected in
 * place of the real set-up and matching. An initialisation step turns its directory text into the
 * prefix of a State, and the echoing matcher hands that prefix back in its item, so a reply tells
 * which State it was matched against. Two atomic flags let a test see that a step has begun and
 * hold it there. State, request numbers and flags belong to the process: the tests that expect the
 * first number or no State need a process in which nothing earlier has set them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "host/requests.hpp"
#include "host/strings.hpp"

namespace trovex::host {
namespace {

using namespace std::chrono_literals;

// Controls shared with the injected steps, which are plain functions.
std::atomic<bool> step_entered{false};
// True from the start, so held_step returns at once unless a test clears this before it starts the
// initialisation.
std::atomic<bool> step_may_finish{true};

// Everything but the prefix keeps its default value.
State state_with_prefix(std::string_view prefix) {
    State state;
    state.config.prefix = std::string(prefix);
    return state;
}

// [initialisation thread] The directory text becomes the prefix, so that a test
// can tell which initialisation is in force.
State quick_step(std::string_view directory) {
    // Set before the State is returned, so seeing the flag does not mean that the State is in
    // force; wait_for_prefix is there for that.
    step_entered = true;
    return state_with_prefix(directory);
}

// Keeps an initialisation under way until the test sets step_may_finish, which makes the pending
// answer observable without racing the worker.
State held_step(std::string_view directory) {
    step_entered = true;
    while (!step_may_finish) std::this_thread::sleep_for(1ms);
    return state_with_prefix(directory);
}

State failing_step(std::string_view) {
    step_entered = true;
    // The text comes back on standard error after "trovex: initialisation failed: ".
    throw LogSetupFailure("Unable to install global subscriber: already installed");
}

// [worker thread] One item: the query as title, the prefix in force as description.
FfiVector echo_matching(std::string_view query, const State& state) {
    MatchItem item{};
    item.title = make_string(query);
    item.description = {OPTIONAL_PRESENT, make_string(state.config.prefix)};
    item.icon.tag = OPTIONAL_ABSENT;
    item.id.tag = OPTIONAL_ABSENT;
    return match_vector_of(item);
}

// Stands in for a matcher that throws on the worker; the request must still get an answer.
FfiVector failing_matching(std::string_view, const State&) { throw std::runtime_error("matching failed"); }

// Gives up after ten seconds and returns the last reply, still Pending, so that a stuck worker
// fails an expectation instead of hanging the run. A Ready reply is handed out once, so the caller
// has to keep what this returns.
PollReply poll_until_answered(std::uint64_t id) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    PollReply reply = poll_request(id);
    while (reply.tag == PollTag::Pending && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        reply = poll_request(id);
    }
    return reply;
}

// The prefix that a fresh request sees, or nothing when no State is in force.
std::optional<std::string> prefix_in_force() {
    PollReply reply = poll_until_answered(start_request(make_string("q"), echo_matching));
    EXPECT_EQ(reply.tag, PollTag::Ready);
    std::optional<std::string> prefix;
    // No item means no State, which stays distinct from a State whose prefix is "". The text is
    // copied into a string because the item is released just below.
    if (reply.results.length == 1)
        prefix = std::string(view_of(static_cast<MatchItem*>(reply.results.buffer)->description.value));
    // An empty reply goes through the same release, by the operations it carries.
    reply.results.operations->release(&reply.results);
    return prefix;
}

void wait_for_step() {
    while (!step_entered) std::this_thread::sleep_for(1ms);
    // Cleared for the next step that a test waits for.
    step_entered = false;
}

// Asks with a fresh request each round, since a finished step may not have its State in force yet.
// On a timeout it returns the last prefix seen, which the failed expectation then shows.
std::optional<std::string> wait_for_prefix(std::string_view wanted) {
    std::optional<std::string> prefix;
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        prefix = prefix_in_force();
        if (prefix == wanted) break;
    }
    return prefix;
}

TEST(Requests, IdsCountFromZero) {
    // The second and third requests supersede those before them, so only number 2 is polled for an
    // answer.
    for (std::uint64_t expected = 0; expected < 3; ++expected)
        EXPECT_EQ(start_request(make_string("q"), echo_matching), expected);
    EXPECT_EQ(poll_until_answered(2).tag, PollTag::Ready);
}

TEST(Requests, PollBeforeAnyRequestIsCancelled) { EXPECT_EQ(poll_request(0).tag, PollTag::Cancelled); }

TEST(Requests, WithoutStateTheAnswerIsReadyAndEmpty) {
    PollReply reply = poll_until_answered(start_request(make_string(":open x"), echo_matching));
    ASSERT_EQ(reply.tag, PollTag::Ready);
    EXPECT_EQ(reply.results.length, 0u);
    // An empty vector carries the address 8 rather than null, and there is nothing to read behind
    // it.
    EXPECT_EQ(reply.results.buffer, reinterpret_cast<void*>(8));
    EXPECT_EQ(reply.results.operations, &MATCH_ITEM_VECTOR_OPS);
}

TEST(Requests, PendingWhileInitialisingThenReadyOnceThenCancelled) {
    // Has to come before the initialisation starts, or the step could run through before the
    // request is made.
    step_may_finish = false;
    start_initialisation(make_string(":p"), held_step);
    // From here the step is known to be running, so the request below is bound to meet an
    // unfinished initialisation.
    wait_for_step();
    const std::uint64_t id = start_request(make_string(":p x"), echo_matching);
    EXPECT_EQ(poll_request(id).tag, PollTag::Pending);  // the worker waits for the initialisation
    EXPECT_EQ(poll_request(id).tag, PollTag::Pending);
    step_may_finish = true;
    PollReply reply = poll_until_answered(id);
    ASSERT_EQ(reply.tag, PollTag::Ready);
    ASSERT_EQ(reply.results.length, 1u);
    const auto& item = *static_cast<MatchItem*>(reply.results.buffer);
    EXPECT_EQ(view_of(item.title), ":p x");
    EXPECT_EQ(view_of(item.description.value), ":p");  // matched against the new State
    reply.results.operations->release(&reply.results);
    EXPECT_EQ(poll_request(id).tag, PollTag::Cancelled);
}

TEST(Requests, SupersededRequestIsCancelledEvenWhenFinished) {
    const std::uint64_t first = start_request(make_string("a"), echo_matching);
    std::this_thread::sleep_for(20ms);  // lets the first worker finish; the answer is the same either way
    const std::uint64_t second = start_request(make_string("b"), echo_matching);
    EXPECT_EQ(poll_request(first).tag, PollTag::Cancelled);
    EXPECT_EQ(poll_until_answered(second).tag, PollTag::Ready);
    EXPECT_EQ(poll_request(first).tag, PollTag::Cancelled);
}

TEST(Requests, SecondInitialisationReplacesTheState) {
    step_may_finish = false;
    start_initialisation(make_string("first"), held_step);
    wait_for_step();
    start_initialisation(make_string("second"), quick_step);  // waits for the first
    step_may_finish = true;
    // The State of "first" may be in force for a moment, so this waits for "second" instead of
    // looking once.
    EXPECT_EQ(wait_for_prefix("second"), "second");
}

TEST(Requests, FailedInitialisationKeepsTheEarlierState) {
    start_initialisation(make_string("kept"), quick_step);
    ASSERT_EQ(wait_for_prefix("kept"), "kept");
    // quick_step left the flag set; without this, wait_for_step would return before failing_step
    // had begun.
    step_entered = false;
    testing::internal::CaptureStderr();
    start_initialisation(make_string("lost"), failing_step);
    wait_for_step();
    EXPECT_EQ(prefix_in_force(), "kept");  // waits for the failed step to let go of the lock
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "trovex: initialisation failed: Unable to install global subscriber: already installed\n");
}

// Holds only where no initialisation has succeeded earlier in the process, since a failed one
// leaves an earlier State in place.
TEST(Requests, FailedFirstInitialisationLeavesNoState) {
    start_initialisation(make_string("lost"), failing_step);
    wait_for_step();
    EXPECT_EQ(prefix_in_force(), std::nullopt);
}

TEST(Requests, FailedMatchingAnswersReadyAndEmpty) {
    start_initialisation(make_string(""), quick_step);
    // Without a State the answer is empty whatever the matcher does, so the test first makes sure
    // of one; otherwise failing_matching might not be reached at all.
    ASSERT_EQ(wait_for_prefix(""), "");
    testing::internal::CaptureStderr();
    PollReply reply = poll_until_answered(start_request(make_string("x"), failing_matching));
    // The exception ends as this line and an empty Ready reply, so whoever polls is not left
    // waiting.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "trovex: request failed: matching failed\n");
    ASSERT_EQ(reply.tag, PollTag::Ready);
    EXPECT_EQ(reply.results.length, 0u);
}

}  // namespace
}  // namespace trovex::host
