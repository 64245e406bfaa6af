/*
 * Drives requests from start to answer with `echo` as the worker's function, which returns the
 * query as the title of a single item. The tests poll by id and check when a reply is pending,
 * ready or cancelled. `answer_may_finish` holds the worker back where a test needs a request to
 * stay pending.
 */
#include "boundary/requests.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "boundary/strings.hpp"

namespace trovex::boundary {
namespace {

using namespace std::chrono_literals;

std::atomic<bool> answer_may_finish{true};

// [worker thread] One item whose title is the query.
FfiVector echo(FfiString query) noexcept {
    while (!answer_may_finish) std::this_thread::sleep_for(1ms);
    MatchItem item{};
    item.title = make_string(view_of(query));
    item.description.tag = OPTIONAL_ABSENT;
    item.icon.tag = OPTIONAL_ABSENT;
    item.id.tag = OPTIONAL_ABSENT;
    release_string(query);
    return match_vector_of(item);
}

// Gives up after ten seconds and then returns the last reply, possibly still pending, so callers
// assert the tag before using the results.
PollReply poll_until_answered(std::uint64_t id) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    PollReply reply = poll_request(id);
    while (reply.tag == PollTag::Pending && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        reply = poll_request(id);
    }
    return reply;
}

std::string title_of_only_result(PollReply& reply) {
    EXPECT_EQ(reply.results.length, 1u);
    // Copied before the release, since the view points into memory that the release frees.
    std::string title(view_of(static_cast<MatchItem*>(reply.results.buffer)->title));
    reply.results.operations->release(&reply.results);
    return title;
}

// Holds only while no earlier request was started in the same process.
TEST(Requests, IdsCountFromZero) {
    for (std::uint64_t expected = 0; expected < 3; ++expected)
        EXPECT_EQ(start_request(make_string("q"), echo), expected);
    // Only the last id can be answered; each start superseded the request before it.
    PollReply reply = poll_until_answered(2);
    ASSERT_EQ(reply.tag, PollTag::Ready);
    title_of_only_result(reply);
}

TEST(Requests, PollBeforeAnyRequestIsCancelled) { EXPECT_EQ(poll_request(0).tag, PollTag::Cancelled); }

TEST(Requests, PendingUntilAnsweredThenReadyOnceThenCancelled) {
    // Set before the start, so that the worker cannot answer before the two polls below.
    answer_may_finish = false;
    const std::uint64_t id = start_request(make_string(":p x"), echo);
    EXPECT_EQ(poll_request(id).tag, PollTag::Pending);
    EXPECT_EQ(poll_request(id).tag, PollTag::Pending);
    answer_may_finish = true;
    PollReply reply = poll_until_answered(id);
    ASSERT_EQ(reply.tag, PollTag::Ready);
    EXPECT_EQ(title_of_only_result(reply), ":p x");
    // The ready reply handed its results over, so the same id has nothing more to give.
    EXPECT_EQ(poll_request(id).tag, PollTag::Cancelled);
}

TEST(Requests, SupersededRequestIsCancelledEvenWhenFinished) {
    const std::uint64_t first = start_request(make_string("a"), echo);
    std::this_thread::sleep_for(20ms);  // lets the first worker finish; the answer is the same either way
    const std::uint64_t second = start_request(make_string("b"), echo);
    EXPECT_EQ(poll_request(first).tag, PollTag::Cancelled);
    PollReply reply = poll_until_answered(second);
    ASSERT_EQ(reply.tag, PollTag::Ready);
    EXPECT_EQ(title_of_only_result(reply), "b");
    EXPECT_EQ(poll_request(first).tag, PollTag::Cancelled);
}

}  // namespace
}  // namespace trovex::boundary
