// The listings of the directories browsed lately, each revalidated on every use
// by a thread of its directory's own, so that a stalled file system holds one
// thread and never the query.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "browsing/directory_reader.hpp"

namespace trovex::browsing {

// How much the cache keeps.
struct CacheBounds {
    std::size_t directories = 8;
    std::size_t bytes = 16 * 1024 * 1024;
    // Directory threads alive at once, stalled ones included: past it, a new
    // directory gets no listing until one ends.
    std::size_t threads = 16;
};

// What the cache holds at one moment.
struct CacheFigures {
    std::size_t directories = 0;
    std::size_t bytes = 0;
    std::size_t threads = 0;
};

class ListingCache {
public:
    ListingCache(std::shared_ptr<DirectoryReader> reader, CacheBounds bounds);
    // Lets every directory thread go; none is waited for.
    ~ListingCache();
    ListingCache(const ListingCache&) = delete;
    ListingCache& operator=(const ListingCache&) = delete;

    // [query thread] The listing of `directory` as it is now, or nothing when it
    // cannot be listed or its thread has not answered by `deadline`.
    std::shared_ptr<const Listing> listing_of(const std::string& directory,
                                              std::chrono::steady_clock::time_point deadline);

    // [any thread]
    CacheFigures figures() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace trovex::browsing
