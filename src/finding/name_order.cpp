#include "finding/name_order.hpp"

#include <algorithm>
#include <string>

#include "browsing/name_forms.hpp"

namespace trovex::finding {
namespace {

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// The caseless forms of names, each valid until the next.
class CaselessForms {
public:
    std::string_view of(std::string_view name) {
        // The form of an ASCII name is its bytes in lower case.
        if (!is_ascii(name)) return writer_.form(name, true);
        lowered_.assign(name);
        for (char& byte : lowered_)
            if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte + ('a' - 'A'));
        return lowered_;
    }

private:
    browsing::FormWriter writer_;
    std::string lowered_;
};

// An entry and the first eight bytes of its caseless form, which decide most
// comparisons without the names being read again.
struct Keyed {
    std::uint64_t key;
    std::uint32_t entry;
};

}  // namespace

std::optional<NameOrder> NameOrder::of(const name_index::IndexView& view) {
    const std::uint32_t count = view.entry_count();
    std::vector<Keyed> keyed(count);
    browsing::FormWriter writer;
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const std::optional<name_index::IndexEntry> named = view.entry(entry);
        if (!named) return std::nullopt;
        keyed[entry] = {browsing::caseless_key(named->name, writer).high, entry};
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    NameOrder order;
    order.entries_.resize(count);
    std::transform(keyed.begin(), keyed.end(), order.entries_.begin(), [](const Keyed& k) { return k.entry; });
    // Names alike in their first eight bytes go in the order of their whole forms.
    CaselessForms first, second;
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        return first.of(view.entry(a)->name) < second.of(view.entry(b)->name);
    };
    for (std::size_t start = 0, end = 0; start < count; start = end) {
        for (end = start + 1; end < count && keyed[end].key == keyed[start].key;) ++end;
        if (end - start > 1) std::sort(order.entries_.begin() + start, order.entries_.begin() + end, before);
    }
    return order;
}

std::span<const std::uint32_t> NameOrder::beginning_with(const name_index::IndexView& view,
                                                         std::string_view prefix) const {
    CaselessForms forms;
    // Below the prefix, beginning with it, or above it; an entry that cannot be
    // read (a file changed in place) counts as above.
    const auto compared = [&](std::uint32_t entry) {
        const std::optional<name_index::IndexEntry> named = view.entry(entry);
        return named ? forms.of(named->name).substr(0, prefix.size()).compare(prefix) : 1;
    };
    const auto first = std::partition_point(entries_.begin(), entries_.end(),
                                            [&](std::uint32_t entry) { return compared(entry) < 0; });
    const auto end =
        std::partition_point(first, entries_.end(), [&](std::uint32_t entry) { return compared(entry) == 0; });
    return {first, end};
}

}  // namespace trovex::finding
