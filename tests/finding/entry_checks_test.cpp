// The look at found entries: the system's, on a table of paths, and one stuck
// in a stalled file system, which holds up no query beyond its deadline and
// keeps one thread at most, until its look ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "browsing/listing_threads.hpp"
#include "finding/entry_checks.hpp"
#include "temporary_directory.hpp"

namespace trovex::finding {
namespace {

using std::chrono::steady_clock;
using trovex::testing_support::TemporaryDirectory;
using Known = EntryStatus::Known;

constexpr auto SHORT_WAIT = std::chrono::milliseconds(30);
constexpr auto LONG_WAIT = std::chrono::seconds(10);

bool threads_come_to(std::size_t count) {
    const auto give_up = steady_clock::now() + std::chrono::seconds(10);
    while (browsing::listing_threads_alive() != count) {
        if (steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<Known> known(const std::vector<EntryStatus>& statuses) {
    std::vector<Known> found;
    for (const EntryStatus& status : statuses) found.push_back(status.known);
    return found;
}

// A look that is stuck on "/stalled" until let go, and finds every other path present.
class StalledLook {
public:
    PathLook look() const {
        return [state = state_](const std::string& path) {
            std::unique_lock lock(state->lock);
            ++state->looks[path];
            if (path == "/stalled") state->let_go.wait(lock, [&] { return state->released; });
            return EntryStatus{Known::Present, std::nullopt};
        };
    }

    void let_go() const {
        const std::lock_guard lock(state_->lock);
        state_->released = true;
        state_->let_go.notify_all();
    }

    int looks(const std::string& path) const {
        const std::lock_guard lock(state_->lock);
        return state_->looks[path];
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable let_go;
        bool released = false;
        std::map<std::string, int> looks;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST(EntryChecks, TheSystemsLookFollowsLinksAndCallsGoneOnlyWhatIsNotThere) {
    const TemporaryDirectory root;
    root.write("file", "12345");
    root.make_directory("folder");
    ASSERT_EQ(symlink(root.file("file").c_str(), root.file("link").c_str()), 0);
    ASSERT_EQ(symlink(root.file("nowhere").c_str(), root.file("dangling").c_str()), 0);
    struct Case {
        std::string name;
        Known known;
        bool regular;  // a status telling of a regular file
    };
    for (const Case& c : std::vector<Case>{{"file", Known::Present, true},
                                           {"link", Known::Present, true},
                                           {"folder", Known::Present, false},
                                           {"dangling", Known::Present, false},
                                           {"absent", Known::Gone, false},
                                           {"file/below", Known::Gone, false}}) {
        const EntryStatus status = look_at_path(root.file(c.name));
        EXPECT_EQ(status.known, c.known) << c.name;
        EXPECT_EQ(status.status && S_ISREG(status.status->st_mode), c.regular) << c.name;
    }
}

TEST(EntryChecks, AStalledEntryHoldsNoQueryPastItsDeadlineAndOneThreadAtMost) {
    const StalledLook stalled;
    const std::vector<std::string> paths{"/before", "/stalled", "/after"};

    // The first query waits for the stalled look until its deadline, and the entry after it is not reached.
    const auto deadline = steady_clock::now() + SHORT_WAIT;
    EXPECT_EQ(known(check_entries(paths, stalled.look(), deadline)),
              (std::vector<Known>{Known::Present, Known::Unchecked, Known::Unchecked}));
    EXPECT_LT(steady_clock::now() - deadline, std::chrono::seconds(1));
    // Later ones leave the stalled entry to the thread that is stuck on it.
    for (int query = 0; query < 3; ++query) {
        EXPECT_EQ(known(check_entries(paths, stalled.look(), steady_clock::now() + std::chrono::milliseconds(300))),
                  (std::vector<Known>{Known::Present, Known::Unchecked, Known::Present}));
    }
    EXPECT_TRUE(threads_come_to(1));
    EXPECT_EQ(stalled.looks("/stalled"), 1);

    stalled.let_go();
    EXPECT_TRUE(threads_come_to(0));
    EXPECT_EQ(stalled.looks("/after"), 3);  // never by the thread that was stuck: its query had gone
}

TEST(EntryChecks, APathAnotherThreadIsOnIsLookedAtOnceItHasLeft) {
    ASSERT_TRUE(browsing::admit_listing_thread("/busy"));
    std::thread other([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        browsing::release_listing_thread("/busy");
    });
    const StalledLook look;
    EXPECT_EQ(known(check_entries({"/busy", "/free"}, look.look(), steady_clock::now() + LONG_WAIT)),
              (std::vector<Known>{Known::Present, Known::Present}));
    other.join();
    EXPECT_TRUE(threads_come_to(0));
}

TEST(EntryChecks, NothingIsCheckedWhenNoThreadCanBeHad) {
    std::vector<std::string> taken;
    for (std::size_t k = 0; k < browsing::LISTING_THREADS_AT_MOST; ++k) {
        taken.push_back("/taken/" + std::to_string(k));
        ASSERT_TRUE(browsing::admit_listing_thread(taken.back()));
    }
    const StalledLook look;
    EXPECT_EQ(known(check_entries({"/a", "/b"}, look.look(), steady_clock::now() + SHORT_WAIT)),
              (std::vector<Known>{Known::Unchecked, Known::Unchecked}));
    EXPECT_EQ(look.looks("/a"), 0);
    for (const std::string& path : taken) browsing::release_listing_thread(path);
    EXPECT_EQ(known(check_entries({"/a", "/b"}, look.look(), steady_clock::now() + LONG_WAIT)),
              (std::vector<Known>{Known::Present, Known::Present}));
}

}  // namespace
}  // namespace trovex::finding
