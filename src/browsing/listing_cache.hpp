// The listings of the directories browsed lately, each revalidated on every use
// by a listing thread that lives for that one check and ends, so that a stalled
// file system holds that thread and never the query.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "browsing/directory_reader.hpp"

namespace trovex::browsing {

// How much the cache keeps of finished listings; one under way is kept while
// its read goes on.
struct CacheBounds {
    std::size_t directories = 8;
    std::size_t bytes = 16 * 1024 * 1024;
};

// The finished listings that the cache keeps at one moment.
struct CacheFigures {
    std::size_t directories = 0;
    std::size_t bytes = 0;
};

class ListingCache {
public:
    ListingCache(std::shared_ptr<DirectoryReader> reader, CacheBounds bounds);
    // Lets the finished listings go; listings under way end with their reads,
    // none is waited for.
    ~ListingCache();
    ListingCache(const ListingCache&) = delete;
    ListingCache& operator=(const ListingCache&) = delete;

    // [query thread] The listing of `directory` as it is now, or nothing when it
    // cannot be listed, no listing thread can be had, or its listing has not
    // finished by `deadline`.
    std::shared_ptr<const Listing> listing_of(const std::string& directory,
                                              std::chrono::steady_clock::time_point deadline);

    // [any thread]
    CacheFigures figures() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace trovex::browsing
