// The search of an index for the words of a typed text: every name looked
// through once per word, every match ranked, the best few kept.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "finding/index_outline.hpp"
#include "finding/search_words.hpp"
#include "name_index/index_view.hpp"

namespace trovex::finding {

class NameOrder;

// What is made for an index once it is mapped, which a search uses once it is made.
struct SearchAids {
    // The names whose forms hold ASCII beyond their bytes (names_giving_ascii);
    // without them every name outside ASCII is looked at closely.
    const std::vector<std::uint32_t>* giving = nullptr;
    // Without it the names that begin with a word are found by the pass over every name.
    const NameOrder* order = nullptr;
};

struct SearchOutcome {
    std::vector<std::uint32_t> entries;  // best first
    bool damaged = false;                // the index turned out damaged; the entries are none
};

// [query thread] The best `limit` entries of `view` for `words`: each word in
// the entry's path below its root, ranked by MatchClass, exact case, directories
// first, fewer components, shorter names, then by name. At `deadline` the
// search stops with the best it has found.
SearchOutcome search_index(const name_index::IndexView& view, const IndexOutline& outline, const SearchAids& aids,
                           const std::vector<SearchWord>& words, std::size_t limit,
                           std::chrono::steady_clock::time_point deadline);

}  // namespace trovex::finding
