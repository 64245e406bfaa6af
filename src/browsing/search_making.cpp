// The threads that make listings' searches. Making one is computing alone, no
// reading, and ends in a time bounded by the listing's size: a few threads for
// the whole process keep a burst of new listings from taking every core.
#include <atomic>
#include <exception>
#include <thread>

#include "browsing/listing.hpp"

namespace trovex::browsing {
namespace {

constexpr int MOST_SEARCH_MAKERS = 2;

std::atomic<int> search_makers{0};

}  // namespace

void make_search_in_background(const std::shared_ptr<const Listing>& listing) {
    if (!listing->take_search_making()) return;
    if (search_makers.fetch_add(1, std::memory_order_relaxed) >= MOST_SEARCH_MAKERS) {
        search_makers.fetch_sub(1, std::memory_order_relaxed);
        listing->give_back_search_making();
        return;
    }
    try {
        // The thread holds the listing until the search is made, then ends.
        std::thread([listing] {
            listing->make_search();
            search_makers.fetch_sub(1, std::memory_order_relaxed);
        }).detach();
    } catch (const std::exception&) {  // no thread to be had
        search_makers.fetch_sub(1, std::memory_order_relaxed);
        listing->give_back_search_making();
    }
}

}  // namespace trovex::browsing
