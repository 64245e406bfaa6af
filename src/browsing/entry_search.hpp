// Finding the entries that a fragment selects by binary search: the listing's
// entries kept in two orders, made once per listing, so that a keystroke costs
// the logarithm of the listing's size and the entries it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/range_minimums.hpp"

namespace trovex::browsing {

class Listing;

// A typed fragment in the forms that names are matched by.
struct FragmentForms {
    std::string caseless;
    std::string exact;  // canonical decomposition
    bool exact_only;    // it has an upper-case letter
};

FragmentForms fragment_forms(std::string_view fragment);

class EntrySearch {
public:
    // [making thread] The search of `listing`'s entries.
    explicit EntrySearch(const Listing& listing);

    // [query thread] What Listing::select chooses, found by binary search.
    std::vector<std::uint32_t> select(const Listing& listing, const FragmentForms& fragment, std::size_t limit) const;

    // The memory kept for a listing of `entries` entries.
    static std::size_t bytes_for(std::size_t entries);

private:
    // Entry indices, directories first, then by caseless form and name: the order shown.
    std::vector<std::uint32_t> by_caseless_;
    // For each entry in the order of directories first, then by canonical
    // decomposition and name: its position in by_caseless_. The exact matches
    // of a fragment lie together in this order, and the smallest positions
    // among them are the best ones.
    RangeMinimums exact_;
    std::uint32_t directories_ = 0;
};

}  // namespace trovex::browsing
