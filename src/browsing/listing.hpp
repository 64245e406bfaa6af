// The entries of one directory as read at one moment, kept compactly, and the
// choice of those that a typed fragment selects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/growing_buffer.hpp"
#include "browsing/name_folding.hpp"

namespace trovex::browsing {

class TypeIcons;

class Listing {
public:
    // One entry: where its name lies in the listing's names, and its type.
    struct Entry {
        FoldKey key;
        std::uint32_t name_offset;
        std::uint8_t name_length;
        bool is_directory;
        bool hidden;  // the name begins with "."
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
    };

    std::size_t size() const { return entries_.size(); }
    std::string_view name(std::size_t index) const {
        const Entry& entry = entries_[index];
        return {names_.data() + entry.name_offset, entry.name_length};
    }
    bool is_directory(std::size_t index) const { return entries_[index].is_directory; }

    // The memory the listing keeps.
    std::size_t bytes() const;

    // [query thread] The entries that `fragment` selects, best first, at most
    // `limit`: names beginning with it (regardless of case unless it has an
    // upper-case letter; hidden ones only for a fragment beginning with "."),
    // exact-case matches first, then directories before files, then by folded name.
    std::vector<std::uint32_t> select(std::string_view fragment, std::size_t limit) const;

    // [query thread] The icon of entry `index`, asked of `icons` once.
    std::string icon(std::size_t index, const TypeIcons& icons) const;

private:
    Listing(GrowingBuffer<char> names, GrowingBuffer<Entry> entries);

    GrowingBuffer<char> names_;
    GrowingBuffer<Entry> entries_;

    mutable std::mutex icon_lock_;
    // Made on the first icon asked: 0 for an entry not asked yet, else 1 + its index in icon_names_.
    mutable std::vector<std::uint16_t> icon_numbers_;
    mutable std::vector<std::string> icon_names_;
};

}  // namespace trovex::browsing
