/*
 * Keeps the best matches of a search in a heap whose front is the worst one kept, so a new match
 * is weighed against that one alone. A search can ask `would_keep` with a partly filled key, hand
 * the full key to `consider`, and at the end empty the heap with `take_in_order`. Names and paths
 * are read from the view only when the ranking fields tie, so the view must outlive this object.
 */
#include "finding/entry_ranking.hpp"

#include <algorithm>
#include <tuple>

namespace trovex::finding {

BestEntries::BestEntries(const name_index::IndexView& view, std::size_t limit) : view_(view), limit_(limit) {
    heap_.reserve(limit);
}

bool BestEntries::before_by_names(std::uint32_t a, std::uint32_t b) {
    const auto a_entry = view_.entry(a);
    const auto b_entry = view_.entry(b);
    if (!a_entry || !b_entry) return a < b;  // a damaged index is refused before it is shown
    const auto by_form = writer_.form(a_entry->name, true) <=> other_writer_.form(b_entry->name, true);
    if (by_form != 0) return by_form < 0;
    if (a_entry->name != b_entry->name) return a_entry->name < b_entry->name;
    // Names alike in different directories: the order of their paths, not of the index.
    path_.clear();
    other_path_.clear();
    view_.append_path(a, path_);
    view_.append_path(b, other_path_);
    if (path_ != other_path_) return path_ < other_path_;
    return a < b;
}

bool BestEntries::before(const RankKey& a, const RankKey& b) {
    const auto fields = [](const RankKey& key) {
        return std::tuple(key.match_class, key.inexact, key.not_directory, key.depth, key.length);
    };
    // Smaller is better and false comes before true: a NameStart match at depth 9 still goes
    // before an InName match at depth 1.
    if (fields(a) != fields(b)) return fields(a) < fields(b);
    if (a.entry == b.entry) return false;
    return before_by_names(a.entry, b.entry);
}

// A tie in every field counts as kept, since the names are not compared here. With the length
// still 0, true means only that the entry may be kept, while false is final.
bool BestEntries::would_keep(const RankKey& key) {
    if (heap_.size() < limit_) return true;
    if (limit_ == 0) return false;
    const RankKey& worst = heap_.front();
    const auto fields = [](const RankKey& k) { return std::tuple(k.match_class, k.inexact, k.not_directory, k.depth); };
    if (fields(key) != fields(worst)) return fields(key) < fields(worst);
    return key.length <= worst.length;
}

void BestEntries::consider(const RankKey& key) {
    const auto order = [this](const RankKey& a, const RankKey& b) { return before(a, b); };
    if (heap_.size() < limit_) {
        heap_.push_back(key);
        std::push_heap(heap_.begin(), heap_.end(), order);
    } else if (limit_ > 0 && before(key, heap_.front())) {
        // The standard heap puts the last in order at the front, here the worst; popping moves it
        // to the back, where the new key overwrites it.
        std::pop_heap(heap_.begin(), heap_.end(), order);
        heap_.back() = key;
        std::push_heap(heap_.begin(), heap_.end(), order);
    }
}

std::vector<std::uint32_t> BestEntries::take_in_order() {
    // Sorting by the same order the heap was built with gives the best first.
    std::sort_heap(heap_.begin(), heap_.end(), [this](const RankKey& a, const RankKey& b) { return before(a, b); });
    std::vector<std::uint32_t> entries;
    entries.reserve(heap_.size());
    for (const RankKey& key : heap_) entries.push_back(key.entry);
    heap_.clear();
    return entries;
}

}  // namespace trovex::finding
