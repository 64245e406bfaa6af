// One record per directory, all under one lock. A query asks the directory's
// thread with a ticket and waits for that ticket to be served or its deadline;
// the thread serves all tickets drawn so far with one check, so that however
// many queries come, one listing at most is under way per directory.
#include "browsing/listing_cache.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace trovex::browsing {
namespace {

constexpr std::chrono::microseconds EAGER_LOOK{200};

}  // namespace

struct DirectoryRecord {
    std::string directory;
    std::condition_variable work;      // the directory thread waits for tickets
    std::condition_variable answered;  // queries wait for their ticket
    std::uint64_t tickets_drawn = 0;
    std::atomic<std::uint64_t> tickets_served = 0;  // written under the lock, also read without it
    bool retired = false;  // no longer kept: its thread ends
    std::uint64_t last_used = 0;
    std::optional<DirectoryContents> contents;  // nothing: cannot be listed
    std::size_t bytes = 0;
};

struct ListingCache::Core {
    std::shared_ptr<DirectoryReader> reader;
    CacheBounds bounds;
    mutable std::mutex lock;
    std::vector<std::shared_ptr<DirectoryRecord>> records;  // a few: looked through in turn
    std::size_t bytes = 0;
    std::size_t threads = 0;
    std::uint64_t uses = 0;
    bool closed = false;

    // [lock held]
    void retire(std::vector<std::shared_ptr<DirectoryRecord>>::iterator at) {
        DirectoryRecord& record = **at;
        record.retired = true;
        bytes -= record.bytes;
        record.bytes = 0;
        record.contents.reset();
        record.work.notify_all();
        record.answered.notify_all();
        records.erase(at);
    }

    // [lock held] Retires the least lately used record other than `keep`.
    bool retire_least_used(const DirectoryRecord* keep) {
        auto oldest = records.end();
        for (auto at = records.begin(); at != records.end(); ++at) {
            if (at->get() == keep) continue;
            if (oldest == records.end() || (*at)->last_used < (*oldest)->last_used) oldest = at;
        }
        if (oldest == records.end()) return false;
        retire(oldest);
        return true;
    }
};

namespace {

using Core = ListingCache::Core;

// [directory thread] Serves the tickets of one directory until it is retired.
void serve_directory(std::shared_ptr<Core> core, std::shared_ptr<DirectoryRecord> record) {
    std::unique_lock lock(core->lock);
    for (;;) {
        record->work.wait(lock, [&] { return record->retired || record->tickets_drawn > record->tickets_served; });
        if (record->retired) break;
        const std::uint64_t serving = record->tickets_drawn;
        const bool had_contents = record->contents.has_value();
        const DirectoryStamp kept_stamp = had_contents ? record->contents->stamp : DirectoryStamp{};
        const bool kept_vouches = had_contents && record->contents->stamp_vouches;
        lock.unlock();

        const std::optional<DirectoryStamp> stamp = core->reader->stamp(record->directory);
        std::optional<DirectoryContents> fresh;
        const bool unchanged = had_contents && kept_vouches && stamp && *stamp == kept_stamp;
        if (!unchanged && stamp) fresh = core->reader->read(record->directory, core->bounds.bytes);

        lock.lock();
        if (record->retired) break;
        if (!unchanged) {
            core->bytes -= record->bytes;
            record->contents = std::move(fresh);
            record->bytes = record->contents ? record->contents->listing->bytes() : 0;
            core->bytes += record->bytes;
            while (core->bytes > core->bounds.bytes && core->retire_least_used(record.get())) {
            }
        }
        record->tickets_served = serving;
        record->answered.notify_all();
    }
    --core->threads;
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
    while (!core_->records.empty()) core_->retire(core_->records.begin());
}

std::shared_ptr<const Listing> ListingCache::listing_of(const std::string& directory,
                                                        std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(core_->lock);
    auto at = std::find_if(core_->records.begin(), core_->records.end(),
                           [&](const auto& record) { return record->directory == directory; });
    if (at == core_->records.end()) {
        if (core_->closed || core_->threads >= core_->bounds.threads) return nullptr;
        while (core_->records.size() >= core_->bounds.directories && core_->retire_least_used(nullptr)) {
        }
        auto record = std::make_shared<DirectoryRecord>();
        record->directory = directory;
        std::thread(serve_directory, core_, record).detach();
        ++core_->threads;
        core_->records.push_back(std::move(record));
        at = core_->records.end() - 1;
    }
    const std::shared_ptr<DirectoryRecord> record = *at;
    record->last_used = ++core_->uses;
    const std::uint64_t ticket = ++record->tickets_drawn;
    record->work.notify_all();  // one thread waits: the directory's
    // A directory that answers at once answers within a few tens of microseconds:
    // looking out for that spares the query a wake-up.
    lock.unlock();
    const auto look_until = std::min(deadline, std::chrono::steady_clock::now() + EAGER_LOOK);
    while (record->tickets_served.load(std::memory_order_acquire) < ticket &&
           std::chrono::steady_clock::now() < look_until) {
        std::this_thread::yield();
    }
    lock.lock();
    const bool served = record->answered.wait_until(
        lock, deadline, [&] { return record->retired || record->tickets_served >= ticket; });
    if (!served || record->retired || !record->contents) return nullptr;
    return record->contents->listing;
}

CacheFigures ListingCache::figures() const {
    const std::lock_guard lock(core_->lock);
    return {core_->records.size(), core_->bytes, core_->threads};
}

}  // namespace trovex::browsing
