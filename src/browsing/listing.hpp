// The entries of one directory as read at one moment, kept compactly, and the
// choice of those that a typed fragment selects.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/growing_buffer.hpp"
#include "browsing/name_forms.hpp"

namespace trovex::browsing {

class TypeIcons;
class EntrySearch;
struct FragmentForms;

// A listing of fewer entries is only ever looked through; a larger one gets an
// EntrySearch, once.
inline constexpr std::size_t SEARCHED_FROM_ENTRIES = 1024;

class Listing {
public:
    // One entry: where its name lies in the listing's names, and its type.
    struct Entry {
        FormKey key;  // of the name's caseless form
        std::uint32_t name_offset;
        std::uint8_t name_length;
        bool is_directory;
    };

    // Collects the entries of a listing as they are read.
    class Builder {
    public:
        // Adds an entry; names longer than a directory can hold are left out.
        void add(std::string_view name, bool is_directory);
        // The memory the listing would keep with one more entry, `name`.
        std::size_t bytes_with(std::string_view name) const;
        std::shared_ptr<Listing> finish();

    private:
        GrowingBuffer<char> names_;
        GrowingBuffer<Entry> entries_;
        FormWriter forms_;
    };

    ~Listing();

    std::size_t size() const { return entries_.size(); }
    std::string_view name(std::size_t index) const {
        const Entry& entry = entries_[index];
        return {names_.data() + entry.name_offset, entry.name_length};
    }
    bool is_directory(std::size_t index) const { return entries_[index].is_directory; }

    // The memory the listing keeps, its search's counted before it is made, so
    // that a bound on it still holds afterwards.
    std::size_t bytes() const;

    // [query thread] The entries that `fragment` selects, best first, at most
    // `limit`: names that begin with it by canonical caseless matching (by
    // canonical equivalence alone when it has an upper-case letter), hidden
    // ones only for a fragment beginning with "."; those matching without
    // folding first, then directories before files, then by caseless form and
    // name. The search gives them once it is made, a look through every entry
    // until then: both choose alike.
    std::vector<std::uint32_t> select(std::string_view fragment, std::size_t limit) const;

    // [any thread] Whether this listing wants its search made and nobody has
    // taken that on yet; true once, to the caller who is to make it.
    bool take_search_making() const;
    // [the thread that took it] Makes the search; later selections use it.
    void make_search() const;
    // [the thread that took it] Gives the making back, untried.
    void give_back_search_making() const;

    // [query thread] The icon of entry `index`, asked of `icons` once.
    std::string icon(std::size_t index, const TypeIcons& icons) const;

private:
    Listing(GrowingBuffer<char> names, GrowingBuffer<Entry> entries);

    std::vector<std::uint32_t> select_by_looking_through(const FragmentForms& fragment, std::size_t limit) const;

    GrowingBuffer<char> names_;
    GrowingBuffer<Entry> entries_;

    enum SearchState : int { SEARCH_UNWANTED, SEARCH_WANTED, SEARCH_MAKING, SEARCH_MADE };
    mutable std::atomic<int> search_state_;
    mutable std::unique_ptr<const EntrySearch> search_;  // set once, before SEARCH_MADE

    mutable std::mutex icon_lock_;
    // Made on the first icon asked: 0 for an entry not asked yet, else 1 + its index in icon_names_.
    mutable std::vector<std::uint16_t> icon_numbers_;
    mutable std::vector<std::string> icon_names_;
};

// [query thread] Has the search of `listing` made on a thread of its own, when
// it wants one and nobody makes it yet; at most a few such threads at a time
// in the process, a listing past them is looked through until a later query
// finds one free.
void make_search_in_background(const std::shared_ptr<const Listing>& listing);

}  // namespace trovex::browsing
