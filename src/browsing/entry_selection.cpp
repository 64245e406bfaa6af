// Which entries a fragment selects, and in what order: by the listing's search
// once it is made, and before that by one pass over every entry that keeps the
// best so far in a bounded heap, so that no full sort holds back the first
// keystroke in a directory.
#include <algorithm>

#include "browsing/entry_search.hpp"
#include "browsing/listing.hpp"

namespace trovex::browsing {
namespace {

struct Candidate {
    bool inexact;  // matches only by folding
    bool not_directory;
    FormKey key;
    std::uint32_t index;
};

std::uint8_t key_byte(const FormKey& key, std::size_t at) {
    const std::uint64_t half = at < 8 ? key.high : key.low;
    return static_cast<std::uint8_t>(half >> (56 - 8 * (at % 8)));
}

// How a fragment's caseless form is looked for at the start of a key.
struct KeyPrefix {
    FormKey bytes;
    FormKey mask;
    std::size_t length;
    bool whole;  // the form ends inside the key, so the key alone decides

    explicit KeyPrefix(std::string_view form) : length(form.size()), whole(form.size() < FORM_KEY_BYTES) {
        for (std::size_t k = 0; k < FORM_KEY_BYTES; ++k) {
            const bool inside = k < form.size();
            const std::uint64_t byte = inside ? static_cast<unsigned char>(form[k]) : 0;
            std::uint64_t& half = k < 8 ? bytes.high : bytes.low;
            std::uint64_t& mask_half = k < 8 ? mask.high : mask.low;
            half = (half << 8) | byte;
            mask_half = (mask_half << 8) | (inside ? 0xFF : 0);
        }
    }

    // Whether a key begins with the form, and, where the key decides, at the
    // end of a combining sequence.
    bool begins(const FormKey& key) const {
        if ((key.high & mask.high) != bytes.high || (key.low & mask.low) != bytes.low) return false;
        return !whole || length == 0 || key_byte(key, length) != static_cast<unsigned char>(CONTINUING);
    }
};

}  // namespace

std::vector<std::uint32_t> Listing::select(std::string_view fragment, std::size_t limit) const {
    if (limit == 0) return {};
    const FragmentForms forms = fragment_forms(fragment);
    if (search_state_.load(std::memory_order_acquire) == SEARCH_MADE) return search_->select(*this, forms, limit);
    return select_by_looking_through(forms, limit);
}

std::vector<std::uint32_t> Listing::select_by_looking_through(const FragmentForms& fragment,
                                                              std::size_t limit) const {
    // Caseless matches include the exact ones: most entries are turned away by
    // their key alone.
    const KeyPrefix prefix(fragment.caseless);
    const bool hidden_wanted = fragment.caseless.starts_with('.');
    FormWriter writer;
    FormWriter other_writer;

    const auto before = [&](const Candidate& a, const Candidate& b) {
        if (a.inexact != b.inexact) return !a.inexact;
        if (a.not_directory != b.not_directory) return !a.not_directory;
        if (a.key != b.key) return a.key < b.key;
        const std::string_view a_name = name(a.index);
        const std::string_view b_name = name(b.index);
        const auto by_form = writer.form(a_name, true) <=> other_writer.form(b_name, true);
        if (by_form != 0) return by_form < 0;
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
        const bool exact = begins_with(writer.form(entry_name, false), fragment.exact);
        if (!exact && fragment.exact_only) return;
        if (!exact && !prefix.whole && !begins_with(writer.form(entry_name, true), fragment.caseless)) return;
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
            const bool hidden = (entry.key.high >> 56) == '.';
            passing += static_cast<std::size_t>(prefix.begins(entry.key) && (hidden_wanted || !hidden));
        }
        for (std::size_t k = 0; k < passing; ++k) consider(passed[k]);
    }
    std::sort_heap(best.begin(), best.end(), before);
    std::vector<std::uint32_t> chosen;
    chosen.reserve(best.size());
    for (const Candidate& candidate : best) chosen.push_back(candidate.index);
    return chosen;
}

}  // namespace trovex::browsing
