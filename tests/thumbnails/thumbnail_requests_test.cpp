// The requests thread: what waits goes in one call, nothing waits past the
// bound, and a service that could not be asked is never asked again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "recording_service.hpp"
#include "thumbnails/thumbnail_requests.hpp"

namespace trovex::thumbnails {
namespace {

using namespace thumbnails_testing;

std::shared_ptr<ThumbnailRequests> requests_to(const std::shared_ptr<Recorded>& recorded) {
    return std::make_shared<ThumbnailRequests>(std::make_unique<RecordingService>(recorded));
}

TEST(ThumbnailRequests, SendsWhatWaitedWhileACallWasUnderWayInOneCall) {
    const auto recorded = std::make_shared<Recorded>();
    recorded->held = true;
    const auto requests = requests_to(recorded);
    requests->ask("file:///first.png", "image/png");
    ASSERT_TRUE(recorded->wait_until([](Recorded& r) { return r.calls.size() == 1; }));
    for (std::size_t k = 0; k < MOST_WAITING_REQUESTS + 10; ++k)
        requests->ask("file:///" + std::to_string(k) + ".png", "image/png");
    recorded->let_go();
    ASSERT_TRUE(recorded->wait_until([](Recorded& r) { return r.calls.size() == 2; }));
    const std::lock_guard guard(recorded->lock);
    EXPECT_EQ(recorded->calls[0], std::vector<std::string>{"file:///first.png"});
    // Past the bound, requests are dropped rather than kept.
    ASSERT_EQ(recorded->calls[1].size(), MOST_WAITING_REQUESTS);
    EXPECT_EQ(recorded->calls[1].front(), "file:///0.png");
    EXPECT_EQ(recorded->types.size(), MOST_WAITING_REQUESTS + 1);
}

TEST(ThumbnailRequests, AServiceThatCouldNotBeAskedIsNotAskedAgain) {
    const auto recorded = std::make_shared<Recorded>();
    recorded->failure = "The name org.freedesktop.thumbnails.Thumbnailer1 was not provided by any .service files";
    const auto requests = requests_to(recorded);
    requests->ask("file:///a.png", "image/png");
    ASSERT_TRUE(recorded->wait_until([](Recorded& r) { return r.calls.size() == 1; }));
    requests->ask("file:///b.png", "image/png");
    // Nothing to wait for but a while: no second call may come.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(recorded->all_uris(), std::vector<std::string>{"file:///a.png"});
}

TEST(ThumbnailRequests, ReleasingThemWaitsForNoCallUnderWay) {
    const auto recorded = std::make_shared<Recorded>();
    recorded->held = true;
    {
        const auto requests = requests_to(recorded);
        requests->ask("file:///a.png", "image/png");
        ASSERT_TRUE(recorded->wait_until([](Recorded& r) { return r.calls.size() == 1; }));
    }
    // The thread still holds the service; it ends once its call returns.
    recorded->let_go();
}

}  // namespace
}  // namespace trovex::thumbnails
