// The order of found entries, best first, and the best few of them kept while
// a search goes on: a bounded heap, so that ranking every match costs no sort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "browsing/name_forms.hpp"
#include "name_index/index_view.hpp"

namespace trovex::finding {

// The ranking classes, best first.
enum class MatchClass : std::uint8_t {
    NameStart = 1,   // every word in the entry's own name, the first word at its start
    WordStarts = 2,  // every word in its own name, each at the start of one of its words
    InName = 3,      // every word in its own name
    InPath = 4,      // some words only in the names of its directories
};

// What an entry is ranked by, in this order; then its name regardless of case,
// its name, and its path.
struct RankKey {
    MatchClass match_class;
    bool inexact;         // it matches only without case
    bool not_directory;
    std::uint8_t depth;   // path components below its root
    std::uint8_t length;  // of its name, in bytes
    std::uint32_t entry;
};

class BestEntries {
public:
    BestEntries(const name_index::IndexView& view, std::size_t limit);

    // Whether an entry of `key` would be kept; `key.length` may be 0 and
    // `key.inexact` false when they are not known yet, which asks whether it
    // could be.
    bool would_keep(const RankKey& key);

    bool full() const { return heap_.size() >= limit_; }

    // Whether an entry of `match_class` could be kept, whatever else it is.
    bool could_keep(MatchClass match_class) const {
        return heap_.size() < limit_ || (limit_ > 0 && heap_.front().match_class >= match_class);
    }

    // Keeps `key` when it is among the best so far.
    void consider(const RankKey& key);

    std::size_t size() const { return heap_.size(); }

    // The entries kept, best first.
    std::vector<std::uint32_t> take_in_order();

private:
    bool before(const RankKey& a, const RankKey& b);
    bool before_by_names(std::uint32_t a, std::uint32_t b);

    const name_index::IndexView& view_;
    std::size_t limit_;
    std::vector<RankKey> heap_;  // its front is the worst kept
    browsing::FormWriter writer_;
    browsing::FormWriter other_writer_;
    std::string path_;
    std::string other_path_;
};

}  // namespace trovex::finding
