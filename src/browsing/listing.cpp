/*
 * Packs a directory's names end to end in one character buffer, with a fixed-size record per entry
 * pointing into it. The Builder fills both buffers, and finish() trims them and moves them into
 * the Listing, whose constructor decides from the entry count whether a search is wanted. An
 * atomic state then hands the making of that search to a single caller, who ends it with
 * make_search() or give_back_search_making(). Icons are looked up lazily under their own lock.
 */
#include "browsing/listing.hpp"

#include <limits>

#include "browsing/entry_search.hpp"
#include "browsing/type_icons.hpp"

namespace trovex::browsing {
namespace {

// An entry's record and its icon number; the name comes on top.
constexpr std::size_t BYTES_PER_ENTRY = sizeof(Listing::Entry) + sizeof(std::uint16_t);

// The memory a listing of `entries` entries whose names take `name_bytes` keeps.
std::size_t listing_bytes(std::size_t name_bytes, std::size_t entries) {
    const std::size_t search = entries >= SEARCHED_FROM_ENTRIES ? EntrySearch::bytes_for(entries) : 0;
    return sizeof(Listing) + name_bytes + entries * BYTES_PER_ENTRY + search;
}

}  // namespace

void Listing::Builder::add(std::string_view name, bool is_directory) {
    if (name.empty() || name.size() > std::numeric_limits<std::uint8_t>::max()) return;
    if (names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) return;
    // The offset is the size of names_ before this name goes in, so the record has to be built
    // ahead of the append below. After "ab" and "cde", the next entry gets offset 5.
    const Entry entry{caseless_key(name, forms_), static_cast<std::uint32_t>(names_.size()),
                      static_cast<std::uint8_t>(name.size()), is_directory};
    entries_.append(&entry, 1);
    names_.append(name.data(), name.size());
}

// Works from sizes, not capacities, since finish() trims the spare room. With 1023 entries held,
// one more reaches SEARCHED_FROM_ENTRIES, so the answer also jumps by the search's bytes.
std::size_t Listing::Builder::bytes_with(std::string_view name) const {
    return listing_bytes(names_.size() + name.size(), entries_.size() + 1);
}

std::shared_ptr<Listing> Listing::Builder::finish() {
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
    return std::shared_ptr<Listing>(new Listing(std::move(names_), std::move(entries_)));
}

Listing::Listing(GrowingBuffer<char> names, GrowingBuffer<Entry> entries)
    : names_(std::move(names)),
      entries_(std::move(entries)),
      search_state_(entries_.size() >= SEARCHED_FROM_ENTRIES ? SEARCH_WANTED : SEARCH_UNWANTED) {}

Listing::~Listing() = default;

std::size_t Listing::bytes() const {
    return listing_bytes(names_.capacity(), entries_.capacity());
}

bool Listing::take_search_making() const {
    int wanted = SEARCH_WANTED;
    return search_state_.compare_exchange_strong(wanted, SEARCH_MAKING, std::memory_order_acq_rel);
}

void Listing::make_search() const {
    try {
        search_ = std::make_unique<const EntrySearch>(*this);
        // Stored only after search_ is set: the release order lets a thread that reads SEARCH_MADE
        // with acquire see the finished search.
        search_state_.store(SEARCH_MADE, std::memory_order_release);
    } catch (const std::exception&) {
        // Out of memory: this listing stays looked through.
        search_state_.store(SEARCH_UNWANTED, std::memory_order_release);
    }
}

void Listing::give_back_search_making() const { search_state_.store(SEARCH_WANTED, std::memory_order_release); }

std::string Listing::icon(std::size_t index, const TypeIcons& icons) const {
    const std::lock_guard lock(icon_lock_);
    if (icon_numbers_.empty()) icon_numbers_.resize(entries_.size(), 0);
    std::uint16_t& number = icon_numbers_[index];
    if (number == 0) {
        std::string found = icons.icon_for(name(index), is_directory(index));
        std::size_t at = 0;
        while (at < icon_names_.size() && icon_names_[at] != found) ++at;
        // Types are few; past the numbers' range an icon is asked again each time.
        if (at == icon_names_.size()) {
            // An icon past the range is returned without a number, so the entry keeps 0. The first
            // icon found is stored at index 0 and numbered 1, which keeps 0 free for "not asked
            // yet".
            if (at + 1 >= std::numeric_limits<std::uint16_t>::max()) return found;
            icon_names_.push_back(std::move(found));
        }
        number = static_cast<std::uint16_t>(at + 1);
    }
    return icon_names_[number - 1];
}

}  // namespace trovex::browsing
