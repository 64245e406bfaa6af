#include "browsing/listing.hpp"

#include <limits>

#include "browsing/type_icons.hpp"

namespace trovex::browsing {
namespace {

// An entry's record and its icon number; the name comes on top.
constexpr std::size_t BYTES_PER_ENTRY = sizeof(Listing::Entry) + sizeof(std::uint16_t);

}  // namespace

void Listing::Builder::add(std::string_view name, bool is_directory) {
    if (name.empty() || name.size() > std::numeric_limits<std::uint8_t>::max()) return;
    if (names_.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) return;
    const Entry entry{fold_key(name), static_cast<std::uint32_t>(names_.size()),
                      static_cast<std::uint8_t>(name.size()), is_directory, name.front() == '.'};
    entries_.append(&entry, 1);
    names_.append(name.data(), name.size());
}

std::size_t Listing::Builder::bytes_with(std::string_view name) const {
    return sizeof(Listing) + names_.size() + name.size() + (entries_.size() + 1) * BYTES_PER_ENTRY;
}

std::shared_ptr<Listing> Listing::Builder::finish() {
    names_.shrink_to_fit();
    entries_.shrink_to_fit();
    return std::shared_ptr<Listing>(new Listing(std::move(names_), std::move(entries_)));
}

Listing::Listing(GrowingBuffer<char> names, GrowingBuffer<Entry> entries)
    : names_(std::move(names)), entries_(std::move(entries)) {}

std::size_t Listing::bytes() const {
    return sizeof(Listing) + names_.capacity() + entries_.capacity() * BYTES_PER_ENTRY;  // icon numbers included
}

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
            if (at + 1 >= std::numeric_limits<std::uint16_t>::max()) return found;
            icon_names_.push_back(std::move(found));
        }
        number = static_cast<std::uint16_t>(at + 1);
    }
    return icon_names_[number - 1];
}

}  // namespace trovex::browsing
