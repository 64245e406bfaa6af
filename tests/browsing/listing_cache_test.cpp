// The kept listings: revalidated by the directory's stamp, one listing at a
// time per directory however many queries wait or caches come and go, a
// bounded number of listing threads in the process, and within their bounds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "browsing/browsing.hpp"
#include "browsing/listing_threads.hpp"
#include "temporary_directory.hpp"

namespace trovex::browsing {
namespace {

using testing_support::TemporaryDirectory;
using std::chrono::steady_clock;

steady_clock::time_point far_deadline() { return steady_clock::now() + std::chrono::seconds(10); }

// The system's reader, counting the checks of each directory and its readings;
// the stamp of a stalled directory is held until let go, as a stalled file
// system holds its `stat`.
class ControlledReader final : public DirectoryReader {
public:
    // Stalls `directory`, as the cache names it (with its final "/").
    void stall(const std::string& directory) {
        const std::lock_guard lock(lock_);
        stalled_.insert(directory);
    }

    void let_go() {
        const std::lock_guard lock(lock_);
        stalled_.clear();
        let_go_.notify_all();
    }

    std::optional<DirectoryStamp> stamp(const std::string& directory) override {
        {
            std::unique_lock lock(lock_);
            ++checks_[directory];
            let_go_.wait(lock, [&] { return !stalled_.contains(directory); });
        }
        return system_->stamp(directory);
    }

    std::optional<DirectoryContents> read(const std::string& directory, std::size_t byte_budget) override {
        ++readings_;
        return system_->read(directory, byte_budget);
    }

    int checks(const std::string& directory) const {
        const std::lock_guard lock(lock_);
        const auto at = checks_.find(directory);
        return at == checks_.end() ? 0 : at->second;
    }
    int readings() const { return readings_; }

private:
    std::shared_ptr<DirectoryReader> system_ = system_directory_reader();
    mutable std::mutex lock_;
    std::condition_variable let_go_;
    std::set<std::string> stalled_;
    std::map<std::string, int> checks_;
    std::atomic<int> readings_{0};
};

// Whether `condition` comes true within a few seconds: a thread ends just
// after it has answered, and begins after its query may have given up.
template <typename Condition>
bool comes_true(Condition condition) {
    const auto give_up = steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool listing_threads_come_to(std::size_t count) {
    return comes_true([&] { return listing_threads_alive() == count; });
}

// Makes a directory's last change lie `seconds` back from now.
void set_last_change(const std::string& directory, double seconds) {
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
    const auto back = static_cast<std::int64_t>(seconds * 1e9);
    const std::int64_t nanoseconds = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec - back;
    const timespec changed{static_cast<time_t>(nanoseconds / 1'000'000'000),
                           static_cast<long>(nanoseconds % 1'000'000'000)};
    const timespec times[2] = {{0, UTIME_OMIT}, changed};
    ASSERT_EQ(utimensat(AT_FDCWD, directory.c_str(), times, 0), 0);
}

TEST(ListingCache, AStalledListingHoldsNeitherQueryAndIsNotStartedTwice) {
    const TemporaryDirectory directory;
    directory.write("notes.txt", "x");
    const auto reader = std::make_shared<ControlledReader>();
    reader->stall(directory.path() + "/");
    Browser browser(DEFAULT_BROWSE_LIMIT, reader, system_type_icons());
    const std::string typed = directory.path() + "/no";

    // Each query gives up at its deadline while the listing is still held.
    EXPECT_TRUE(browser.entries_for(typed, steady_clock::now() + LISTING_WAIT).empty());
    EXPECT_TRUE(browser.entries_for(typed, steady_clock::now() + LISTING_WAIT).empty());
    EXPECT_EQ(reader->checks(directory.path() + "/"), 1);
    EXPECT_TRUE(listing_threads_come_to(1));

    reader->let_go();
    const std::vector<BrowsedEntry> entries = browser.entries_for(typed, far_deadline());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "notes.txt");
    EXPECT_TRUE(listing_threads_come_to(0));
}

// A stalled directory that drops out of the kept listings while its read goes
// on is still found under way when typed again.
TEST(ListingCache, AStalledDirectoryKeepsItsOneListingWhileOthersComeAndGo) {
    const TemporaryDirectory root;
    const auto reader = std::make_shared<ControlledReader>();
    root.make_directory("stalled");
    reader->stall(root.file("stalled") + "/");
    std::vector<std::string> others;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "healthy"}) {
        root.make_directory(name);
        root.write(std::string(name) + "/notes.txt", "x");
        others.push_back(root.file(name) + "/no");
    }
    const std::string healthy = others.back();
    others.pop_back();
    Browser browser(DEFAULT_BROWSE_LIMIT, reader, system_type_icons());

    for (int round = 0; round < 9; ++round) {
        EXPECT_TRUE(browser.entries_for(root.file("stalled") + "/no", steady_clock::now() + LISTING_WAIT).empty());
        for (const std::string& typed : others) EXPECT_EQ(browser.entries_for(typed, far_deadline()).size(), 1u);
    }
    EXPECT_EQ(reader->checks(root.file("stalled") + "/"), 1);
    EXPECT_TRUE(listing_threads_come_to(1));
    EXPECT_EQ(browser.entries_for(healthy, far_deadline()).size(), 1u);

    reader->let_go();
    EXPECT_TRUE(listing_threads_come_to(0));
}

// A reset makes a new cache; the listing that an older one left under way is
// not started again.
TEST(ListingCache, AStalledDirectoryKeepsItsOneListingAcrossResets) {
    const TemporaryDirectory directory;
    const auto reader = std::make_shared<ControlledReader>();
    reader->stall(directory.path() + "/");
    for (int reset = 0; reset < 40; ++reset) {
        Browser browser(DEFAULT_BROWSE_LIMIT, reader, system_type_icons());
        EXPECT_TRUE(browser.entries_for(directory.path() + "/no", steady_clock::now()).empty());
    }
    EXPECT_TRUE(comes_true([&] { return reader->checks(directory.path() + "/") == 1; }));
    EXPECT_EQ(listing_threads_alive(), 1u);

    reader->let_go();
    EXPECT_TRUE(listing_threads_come_to(0));
}

// Threads stuck in stalled directories count for the whole process, whichever
// cache started them: past the bound, no directory is listed until one ends.
TEST(ListingCache, ListingThreadsAreBoundedForTheWholeProcess) {
    const TemporaryDirectory root;
    const auto reader = std::make_shared<ControlledReader>();
    for (std::size_t k = 0; k < LISTING_THREADS_AT_MOST; ++k) {
        const std::string name = "stalled-" + std::to_string(k);
        root.make_directory(name);
        reader->stall(root.file(name) + "/");
        Browser browser(DEFAULT_BROWSE_LIMIT, reader, system_type_icons());
        EXPECT_TRUE(browser.entries_for(root.file(name) + "/no", steady_clock::now()).empty());
    }
    root.make_directory("healthy");
    root.write("healthy/notes.txt", "x");
    const std::string healthy = root.file("healthy") + "/no";
    Browser browser(DEFAULT_BROWSE_LIMIT, reader, system_type_icons());
    EXPECT_TRUE(browser.entries_for(healthy, far_deadline()).empty());
    EXPECT_EQ(reader->checks(root.file("healthy") + "/"), 0);
    EXPECT_EQ(listing_threads_alive(), LISTING_THREADS_AT_MOST);

    reader->let_go();
    EXPECT_TRUE(listing_threads_come_to(0));
    EXPECT_EQ(browser.entries_for(healthy, far_deadline()).size(), 1u);
}

TEST(ListingCache, KeepsAListingWhileItsStampVouchesAndListsAgainOnAChange) {
    const TemporaryDirectory directory;
    directory.write("notes.txt", "x");
    set_last_change(directory.path(), 3600);
    const auto reader = std::make_shared<ControlledReader>();
    ListingCache cache(reader, CacheBounds{});
    const std::string listed = directory.path() + "/";

    ASSERT_NE(cache.listing_of(listed, far_deadline()), nullptr);
    const auto again = cache.listing_of(listed, far_deadline());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->size(), 1u);
    EXPECT_EQ(reader->readings(), 1);

    directory.write("more.txt", "x");  // the directory's change is now: listed afresh
    const auto changed = cache.listing_of(listed, far_deadline());
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->size(), 2u);
    EXPECT_EQ(reader->readings(), 2);
}

// A change shortly before a reading may share its stamp with a later change
// that the reading missed; on FAT a stamp stands for two seconds.
TEST(ListingCache, ListsAgainWhileALaterChangeCouldShareTheStamp) {
    struct Case {
        double seconds_since_change;
        int readings_of_two_queries;
    };
    for (const Case& c : {Case{0, 2}, Case{1.5, 2}, Case{3, 1}}) {
        const TemporaryDirectory directory;
        set_last_change(directory.path(), c.seconds_since_change);
        const auto reader = std::make_shared<ControlledReader>();
        ListingCache cache(reader, CacheBounds{});
        ASSERT_NE(cache.listing_of(directory.path() + "/", far_deadline()), nullptr);
        ASSERT_NE(cache.listing_of(directory.path() + "/", far_deadline()), nullptr);
        EXPECT_EQ(reader->readings(), c.readings_of_two_queries) << c.seconds_since_change << " s after the change";
    }
}

TEST(ListingCache, StaysWithinItsBoundsAcrossManyDirectories) {
    const TemporaryDirectory root;
    const CacheBounds bounds{4, 8 * 1024};
    ListingCache cache(system_directory_reader(), bounds);
    for (int k = 0; k < 30; ++k) {
        const std::string name = "d" + std::to_string(k);
        root.make_directory(name);
        // Listings of very different sizes, one of them beyond the byte bound alone.
        for (int file = 0; file < (k % 3 == 0 ? 40 : 4) * (k == 7 ? 20 : 1); ++file)
            root.write(name + "/entry-with-a-long-name-" + std::to_string(file), "");
        const auto listing = cache.listing_of(root.file(name) + "/", far_deadline());
        ASSERT_NE(listing, nullptr) << name;
        EXPECT_LE(listing->bytes(), bounds.bytes);
        const CacheFigures figures = cache.figures();
        EXPECT_LE(figures.directories, bounds.directories);
        EXPECT_LE(figures.bytes, bounds.bytes);
    }
}

}  // namespace
}  // namespace trovex::browsing
