// Which entries a fragment selects, and in what order: a bounded heap of the
// best so far, so that a large directory costs one pass and no full sort.
#include <algorithm>

#include "browsing/listing.hpp"

namespace trovex::browsing {
namespace {

struct Candidate {
    bool inexact;       // matches only regardless of case
    bool not_directory;
    FoldKey key;
    std::uint32_t index;
};

// How a fragment's folded bytes are looked for at the start of a key.
struct KeyPrefix {
    FoldKey bytes;
    FoldKey mask;
    bool whole;  // the fragment fits in the key, so the key alone decides

    explicit KeyPrefix(std::string_view folded_fragment) : whole(folded_fragment.size() <= FOLD_KEY_BYTES) {
        for (std::size_t k = 0; k < FOLD_KEY_BYTES; ++k) {
            const bool inside = k < folded_fragment.size();
            const std::uint64_t byte = inside ? static_cast<unsigned char>(folded_fragment[k]) : 0;
            std::uint64_t& half = k < 8 ? bytes.high : bytes.low;
            std::uint64_t& mask_half = k < 8 ? mask.high : mask.low;
            half = (half << 8) | byte;
            mask_half = (mask_half << 8) | (inside ? 0xFF : 0);
        }
    }

    bool begins(const FoldKey& key) const {
        return (key.high & mask.high) == bytes.high && (key.low & mask.low) == bytes.low;
    }
};

}  // namespace

std::vector<std::uint32_t> Listing::select(std::string_view fragment, std::size_t limit) const {
    std::vector<std::uint32_t> chosen;
    if (limit == 0) return chosen;
    const bool exact_only = has_upper_case(fragment);
    // Folded bytes that every match begins with, exact ones included: most
    // entries are turned away by their key alone.
    const std::string folded_fragment = folded(fragment);
    const KeyPrefix prefix(folded_fragment);
    const bool hidden_wanted = fragment.starts_with('.');

    const auto before = [this](const Candidate& a, const Candidate& b) {
        if (a.inexact != b.inexact) return !a.inexact;
        if (a.not_directory != b.not_directory) return !a.not_directory;
        if (a.key != b.key) return a.key < b.key;
        const std::string_view a_name = name(a.index);
        const std::string_view b_name = name(b.index);
        const std::strong_ordering by_fold = compare_folded(a_name, b_name);
        if (by_fold != 0) return by_fold < 0;
        return a_name < b_name;
    };

    std::vector<Candidate> best;  // a heap whose front is the worst kept
    best.reserve(std::min(limit, entries_.size()));
    const auto consider = [&](std::uint32_t index) {
        const Entry& entry = entries_[index];
        // An entry that would not be kept even as an exact match needs no look at its name.
        if (best.size() == limit && !before(Candidate{false, !entry.is_directory, entry.key, index}, best.front()))
            return;
        const std::string_view entry_name = name(index);
        const bool exact = entry_name.starts_with(fragment);
        if (!exact && (exact_only || (!prefix.whole && !folded_starts_with(entry_name, folded_fragment)))) return;
        const Candidate candidate{!exact, !entry.is_directory, entry.key, index};
        if (best.size() < limit) {
            best.push_back(candidate);
            std::push_heap(best.begin(), best.end(), before);
        } else if (before(candidate, best.front())) {
            std::pop_heap(best.begin(), best.end(), before);
            best.back() = candidate;
            std::push_heap(best.begin(), best.end(), before);
        }
    };

    // A tight pass over the keys, a block at a time; only the entries that it
    // lets through are looked at closely.
    constexpr std::size_t BLOCK = 256;
    std::uint32_t passed[BLOCK];
    for (std::size_t block_start = 0; block_start < entries_.size(); block_start += BLOCK) {
        const std::size_t block_end = std::min(block_start + BLOCK, entries_.size());
        std::size_t passing = 0;
        for (std::size_t index = block_start; index < block_end; ++index) {
            const Entry& entry = entries_[index];
            passed[passing] = static_cast<std::uint32_t>(index);
            passing += static_cast<std::size_t>(prefix.begins(entry.key) && (hidden_wanted || !entry.hidden));
        }
        for (std::size_t k = 0; k < passing; ++k) consider(passed[k]);
    }
    std::sort_heap(best.begin(), best.end(), before);
    chosen.reserve(best.size());
    for (const Candidate& candidate : best) chosen.push_back(candidate.index);
    return chosen;
}

}  // namespace trovex::browsing
