#include "finding/name_order.hpp"

#include <algorithm>

#include "browsing/name_forms.hpp"
#include "finding/ascii_text.hpp"

namespace trovex::finding {
namespace {

constexpr std::size_t CHUNK = 8;


// The bytes of `form` from `from` on, as many as a chunk, zero past its end,
// as one big-endian number: comparing chunks compares those bytes. An ASCII
// name stands for its form when `lowered`.
std::uint64_t chunk_of_form(std::string_view form, std::size_t from, bool lowered) {
    std::uint64_t chunk = 0;
    for (std::size_t at = from; at < from + CHUNK; ++at) {
        const char byte = at < form.size() ? (lowered ? ascii_lower(form[at]) : form[at]) : '\0';
        chunk = chunk << 8 | static_cast<unsigned char>(byte);
    }
    return chunk;
}

// A chunk of `name`'s caseless form; the form of an ASCII name is its bytes in lower case.
std::uint64_t chunk_of(std::string_view name, std::size_t from, browsing::FormWriter& writer) {
    const bool ascii = is_ascii(name);
    return chunk_of_form(ascii ? name : writer.form(name, true), from, ascii);
}

// A chunk of an entry's caseless form, where its name begins, the entry and
// its name's length, in sixteen bytes: entries number fewer than 2^24.
struct Keyed {
    std::uint64_t key;
    std::uint32_t name_offset;
    std::uint32_t entry_and_length;

    std::uint32_t entry() const { return entry_and_length >> 8; }
};
static_assert(name_index::MAX_ENTRIES <= 1u << 24 && name_index::MAX_NAME_BYTES <= 0xFF);

// A run of entries alike in their forms' bytes before `from`.
struct Run {
    std::size_t first, end, from;
};

}  // namespace

std::optional<NameOrder> NameOrder::of(const name_index::IndexView& view) {
    const std::uint32_t count = view.entry_count();
    const std::string_view names = view.names();
    if (count > name_index::MAX_ENTRIES) return std::nullopt;
    std::vector<Keyed> keyed(count);
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const std::optional<name_index::IndexEntry> named = view.entry(entry);
        if (!named) return std::nullopt;
        keyed[entry] = {0, static_cast<std::uint32_t>(named->name.data() - names.data()),
                        entry << 8 | static_cast<std::uint32_t>(named->name.size())};
    }
    const auto name_of = [names](const Keyed& k) { return names.substr(k.name_offset, k.entry_and_length & 0xFF); };
    // A radix sort from the most significant chunk: each run alike so far is
    // sorted by its next chunk, and its runs alike in that one go on.
    browsing::FormWriter writer;
    std::vector<Run> runs = {{0, count, 0}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        // The names lie all over the index: each is asked for a few ahead of its turn.
        constexpr std::size_t AHEAD = 16;
        for (std::size_t at = run.first; at < run.end; ++at) {
            if (at + AHEAD < run.end) __builtin_prefetch(names.data() + keyed[at + AHEAD].name_offset + run.from);
            keyed[at].key = chunk_of(name_of(keyed[at]), run.from, writer);
        }
        std::sort(keyed.begin() + run.first, keyed.begin() + run.end,
                  [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        for (std::size_t first = run.first, end = first; first < run.end; first = end) {
            for (end = first + 1; end < run.end && keyed[end].key == keyed[first].key;) ++end;
            // A chunk that ends in zero ends its forms, which are then alike.
            if (end - first > 1 && (keyed[first].key & 0xFF) != 0) runs.push_back({first, end, run.from + CHUNK});
        }
    }
    NameOrder order;
    order.entries_.resize(count);
    std::transform(keyed.begin(), keyed.end(), order.entries_.begin(), [](const Keyed& k) { return k.entry(); });
    return order;
}

std::span<const std::uint32_t> NameOrder::beginning_with(const name_index::IndexView& view,
                                                         std::string_view prefix) const {
    browsing::FormWriter writer;
    // Below the prefix, beginning with it, or above it, a chunk at a time; an
    // entry that cannot be read (a file changed in place) counts as above.
    const auto compared = [&](std::uint32_t entry) {
        const std::optional<name_index::IndexEntry> named = view.entry(entry);
        if (!named) return 1;
        for (std::size_t from = 0; from < prefix.size(); from += CHUNK) {
            const std::uint64_t mask = prefix.size() - from >= CHUNK ? ~std::uint64_t{0}
                                                                       : ~(~std::uint64_t{0} >> 8 * (prefix.size() - from));
            const std::uint64_t own = chunk_of(named->name, from, writer) & mask;
            const std::uint64_t wanted = chunk_of_form(prefix, from, false) & mask;
            if (own != wanted) return own < wanted ? -1 : 1;
        }
        return 0;
    };
    const auto first = std::partition_point(entries_.begin(), entries_.end(),
                                            [&](std::uint32_t entry) { return compared(entry) < 0; });
    const auto end =
        std::partition_point(first, entries_.end(), [&](std::uint32_t entry) { return compared(entry) == 0; });
    return {first, end};
}

}  // namespace trovex::finding
