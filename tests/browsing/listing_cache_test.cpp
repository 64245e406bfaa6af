// The kept listings: revalidated by the directory's stamp, one listing at a
// time per directory however many queries wait, and within their bounds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "browsing/browsing.hpp"
#include "temporary_directory.hpp"

namespace trovex::browsing {
namespace {

using testing_support::TemporaryDirectory;
using std::chrono::steady_clock;

steady_clock::time_point far_deadline() { return steady_clock::now() + std::chrono::seconds(10); }

// The system's reader, counting its readings, and holding each of them until
// let go while `stalled`.
class ObservedReader final : public DirectoryReader {
public:
    explicit ObservedReader(bool stalled) : stalled_(stalled) {}

    std::optional<DirectoryStamp> stamp(const std::string& directory) override { return system_->stamp(directory); }

    std::optional<DirectoryContents> read(const std::string& directory, std::size_t byte_budget) override {
        const int now_under_way = ++under_way_;
        int seen = most_under_way_.load();
        while (seen < now_under_way && !most_under_way_.compare_exchange_weak(seen, now_under_way)) {
        }
        ++readings_;
        {
            std::unique_lock lock(lock_);
            let_go_.wait(lock, [&] { return !stalled_; });
        }
        auto contents = system_->read(directory, byte_budget);
        --under_way_;
        return contents;
    }

    void let_go() {
        const std::lock_guard lock(lock_);
        stalled_ = false;
        let_go_.notify_all();
    }

    int readings() const { return readings_; }
    int most_under_way() const { return most_under_way_; }

private:
    std::shared_ptr<DirectoryReader> system_ = system_directory_reader();
    std::mutex lock_;
    std::condition_variable let_go_;
    bool stalled_;
    std::atomic<int> readings_{0};
    std::atomic<int> under_way_{0};
    std::atomic<int> most_under_way_{0};
};

// Makes a directory's last change lie an hour back, so that its stamp vouches.
void age(const std::string& directory) {
    struct stat status;
    ASSERT_EQ(stat(directory.c_str(), &status), 0);
    const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec - 3600, status.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, directory.c_str(), times, 0), 0);
}

TEST(ListingCache, AStalledListingHoldsNeitherQueryAndIsNotStartedTwice) {
    const TemporaryDirectory directory;
    directory.write("notes.txt", "x");
    const auto reader = std::make_shared<ObservedReader>(true);
    Browser browser(DEFAULT_BROWSE_LIMIT, reader, system_type_icons());
    const std::string typed = directory.path() + "/no";

    // Each query gives up at its deadline while the listing is still held.
    EXPECT_TRUE(browser.entries_for(typed, steady_clock::now() + LISTING_WAIT).empty());
    EXPECT_TRUE(browser.entries_for(typed, steady_clock::now() + LISTING_WAIT).empty());
    EXPECT_EQ(reader->readings(), 1);
    EXPECT_EQ(browser.figures().threads, 1u);

    reader->let_go();
    const std::vector<BrowsedEntry> entries = browser.entries_for(typed, far_deadline());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "notes.txt");
    EXPECT_EQ(reader->most_under_way(), 1);
}

TEST(ListingCache, KeepsAListingWhileItsStampVouchesAndListsAgainOnAChange) {
    const TemporaryDirectory directory;
    directory.write("notes.txt", "x");
    age(directory.path());
    const auto reader = std::make_shared<ObservedReader>(false);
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
    // A change within the last second may hide another within the same tick.
    ASSERT_NE(cache.listing_of(listed, far_deadline()), nullptr);
    EXPECT_EQ(reader->readings(), 3);
}

TEST(ListingCache, StaysWithinItsBoundsAcrossManyDirectories) {
    const TemporaryDirectory root;
    const CacheBounds bounds{4, 8 * 1024, 16};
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
        EXPECT_LE(figures.threads, bounds.threads);
    }
}

}  // namespace
}  // namespace trovex::browsing
