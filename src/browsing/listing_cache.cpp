// One map from directory to its one listing, under one lock. A query on a
// directory whose check is under way waits for that check; otherwise it starts
// a listing thread that takes the directory's stamp, reads the directory again
// unless the kept listing still holds, answers and ends. A directory stays in
// the map while its check is under way, so however many queries come and
// however long a stalled file system holds the read, it has one check at most.
#include "browsing/listing_cache.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "browsing/listing_threads.hpp"

namespace trovex::browsing {
namespace {

constexpr std::chrono::microseconds EAGER_LOOK{200};

}  // namespace

// One directory's listing: the last one finished, and whether a check is under way.
struct DirectoryListing {
    std::optional<DirectoryContents> contents;  // nothing: not finished yet, or let go
    bool under_way = false;
    std::atomic<std::uint64_t> checks_finished = 0;  // written under the lock, also read without it
    std::condition_variable finished;
    std::uint64_t last_used = 0;
};

struct ListingCache::Core {
    std::shared_ptr<DirectoryReader> reader;
    CacheBounds bounds;
    mutable std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<DirectoryListing>> listings;
    std::uint64_t uses = 0;
    bool closed = false;

    // [lock held]
    CacheFigures figures() const {
        CacheFigures kept;
        for (const auto& entry : listings) {
            if (!entry.second->contents) continue;
            ++kept.directories;
            kept.bytes += entry.second->contents->listing->bytes();
        }
        return kept;
    }

    // [lock held] Lets the least lately used finished listings other than
    // `keep` go until the rest are within the bounds.
    void keep_within_bounds(const DirectoryListing* keep) {
        for (CacheFigures kept = figures(); kept.directories > bounds.directories || kept.bytes > bounds.bytes;
             kept = figures()) {
            auto oldest = listings.end();
            for (auto at = listings.begin(); at != listings.end(); ++at) {
                if (at->second.get() == keep || !at->second->contents) continue;
                if (oldest == listings.end() || at->second->last_used < oldest->second->last_used) oldest = at;
            }
            if (oldest == listings.end()) return;
            oldest->second->contents.reset();
            if (!oldest->second->under_way) listings.erase(oldest);
        }
    }

    // [listing thread] Whether the kept listing still holds for `stamp`.
    bool still_holds(const DirectoryListing& listing, const std::optional<DirectoryStamp>& stamp) const {
        const std::lock_guard hold(lock);
        return stamp && listing.contents && listing.contents->stamp_vouches && listing.contents->stamp == *stamp;
    }

    // [lock held] Takes what a check of `directory` found, answers the queries
    // waiting for it, and counts its thread as ended.
    void finish_check(const std::string& directory, DirectoryListing& listing, bool held,
                      std::optional<DirectoryContents> fresh) {
        if (!held) listing.contents = std::move(fresh);
        if (closed) listing.contents.reset();
        listing.under_way = false;
        if (listing.contents) {
            keep_within_bounds(&listing);
        } else {
            listings.erase(directory);
        }
        listing.checks_finished.fetch_add(1, std::memory_order_release);
        listing.finished.notify_all();
        // Here rather than as the thread returns: a query that comes now must
        // not find the directory still being read.
        release_listing_thread(directory);
    }
};

namespace {

using Core = ListingCache::Core;

// [listing thread] Checks `directory` once, answers, and ends.
void check_directory(std::shared_ptr<Core> core, std::string directory, std::shared_ptr<DirectoryListing> listing) {
    bool held = false;
    std::optional<DirectoryContents> fresh;
    try {
        const std::optional<DirectoryStamp> stamp = core->reader->stamp(directory);
        held = core->still_holds(*listing, stamp);
        if (!held && stamp) fresh = core->reader->read(directory, core->bounds.bytes);
    } catch (const std::exception&) {
        // Out of memory, for one: the directory is not listed this time.
    }
    const std::lock_guard lock(core->lock);
    core->finish_check(directory, *listing, held, std::move(fresh));
}

// [query thread, lock held] Starts a check of `directory` on a listing thread
// of its own, making its `listing` when there is none; false when no thread
// can be had.
bool start_check(const std::shared_ptr<Core>& core, const std::string& directory,
                 std::shared_ptr<DirectoryListing>& listing) {
    if (!admit_listing_thread(directory)) return false;
    try {
        if (!listing) listing = core->listings.emplace(directory, std::make_shared<DirectoryListing>()).first->second;
        std::thread(check_directory, core, directory, listing).detach();
    } catch (const std::exception&) {  // out of memory or of threads
        release_listing_thread(directory);
        if (!listing || !listing->contents) core->listings.erase(directory);
        return false;
    }
    listing->under_way = true;  // the thread cannot finish before: it needs the lock
    return true;
}

}  // namespace

ListingCache::ListingCache(std::shared_ptr<DirectoryReader> reader, CacheBounds bounds)
    : core_(std::make_shared<Core>()) {
    core_->reader = std::move(reader);
    core_->bounds = bounds;
}

ListingCache::~ListingCache() {
    const std::lock_guard lock(core_->lock);
    core_->closed = true;
    std::erase_if(core_->listings, [](const auto& entry) { return !entry.second->under_way; });
    for (const auto& entry : core_->listings) entry.second->contents.reset();
}

std::shared_ptr<const Listing> ListingCache::listing_of(const std::string& directory,
                                                        std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(core_->lock);
    std::shared_ptr<DirectoryListing> listing;
    if (const auto at = core_->listings.find(directory); at != core_->listings.end()) listing = at->second;
    if (!(listing && listing->under_way) && !start_check(core_, directory, listing)) return nullptr;
    listing->last_used = ++core_->uses;
    const std::uint64_t awaited = listing->checks_finished.load(std::memory_order_relaxed) + 1;
    // A directory that answers at once answers within a few tens of microseconds:
    // looking out for that spares the query a wake-up.
    lock.unlock();
    const auto look_until = std::min(deadline, std::chrono::steady_clock::now() + EAGER_LOOK);
    while (listing->checks_finished.load(std::memory_order_acquire) < awaited &&
           std::chrono::steady_clock::now() < look_until) {
        std::this_thread::yield();
    }
    lock.lock();
    const bool finished = listing->finished.wait_until(
        lock, deadline, [&] { return listing->checks_finished.load(std::memory_order_relaxed) >= awaited; });
    if (!finished || !listing->contents) return nullptr;
    return listing->contents->listing;
}

CacheFigures ListingCache::figures() const {
    const std::lock_guard lock(core_->lock);
    return core_->figures();
}

}  // namespace trovex::browsing
