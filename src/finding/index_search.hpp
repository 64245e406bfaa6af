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

struct SearchOutcome {
    std::vector<std::uint32_t> entries;  // best first
    bool damaged = false;                // the index turned out damaged; the entries are none
};

// [query thread] The best `limit` entries of `view` for `words`: each word in
// the entry's path below its root, ranked by MatchClass, exact case, directories
// first, fewer components, shorter names, then by name. `giving` are the names
// whose forms hold ASCII beyond their bytes (names_giving_ascii) once they are
// made; without them every name outside ASCII is looked at closely. At
// `deadline` the search stops with the best it has found.
SearchOutcome search_index(const name_index::IndexView& view, const IndexOutline& outline,
                           const std::vector<std::uint32_t>* giving, const std::vector<SearchWord>& words,
                           std::size_t limit, std::chrono::steady_clock::time_point deadline);

}  // namespace trovex::finding
