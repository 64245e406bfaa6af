/*
 * Derives from a mapped index what a search would otherwise work out again for each query.
 * `outline_of` goes through the directories once, relying on each parent coming before its
 * children, and gives up when that order does not hold. `names_giving_ascii` is a separate pass
 * over the text of the names, which are parted by null bytes.
 */
#include "finding/index_outline.hpp"

#include <algorithm>

#include "finding/name_scan.hpp"
#include "finding/word_occurrence.hpp"

namespace trovex::finding {

std::vector<std::uint32_t> names_giving_ascii(std::string_view names) {
    std::vector<std::uint32_t> giving;
    NameScan outside_ascii(names, {}, false);
    while (const std::optional<NameScan::Candidate> candidate = outside_ascii.next()) {
        // The candidate's position may be anywhere in the name, so step back to just after the
        // null byte before it, or to 0 for the first name.
        std::size_t start = candidate->inside;
        while (start > 0 && names[start - 1] != '\0') --start;
        if (gives_ascii_beyond_bytes(names.substr(start, candidate->end - start))) giving.push_back(candidate->number);
    }
    return giving;
}

std::optional<IndexOutline> outline_of(const name_index::IndexView& view) {
    const std::uint32_t directories = view.directory_count();
    IndexOutline outline;
    outline.directory_parent.resize(directories);
    outline.directory_entries.resize(directories);
    // An entry that no directory's range covers keeps this depth and so ranks as deepest.
    outline.entry_depth.assign(view.entry_count(), DEEPEST);
    std::vector<std::uint8_t> directory_depth(directories, 0);
    // Directories come in the order of the entries that name them, and entries
    // in the order of their directories, so each parent is found by going on
    // from the last one.
    std::uint32_t parent = 0;
    for (std::uint32_t index = 0; index < directories; ++index) {
        const std::optional<name_index::IndexDirectory> directory = view.directory(index);
        if (!directory) return std::nullopt;
        outline.directory_entries[index] = directory->entries;
        if (index < view.root_count()) {
            outline.directory_parent[index] = index;
        } else {
            const std::uint32_t naming = directory->naming_entry;
            // `parent` never moves back, so the whole pass is linear. If directory 0 holds entries
            // 0 to 2 and directory 1 holds 3 and 4, naming entry 4 moves it from 0 to 1. The sum
            // is made in 64 bits so that it cannot wrap.
            while (parent < index && naming >= outline.directory_entries[parent].first +
                                                   std::uint64_t{outline.directory_entries[parent].count})
                ++parent;
            // A parent must be an earlier directory, which rules out cycles, and its range must
            // really hold the naming entry.
            if (parent >= index || naming < outline.directory_entries[parent].first) return std::nullopt;
            outline.directory_parent[index] = parent;
            // Capped at 254, so that the 1 added for the entries below gives 255 at most and does
            // not wrap to 0.
            directory_depth[index] = static_cast<std::uint8_t>(std::min<unsigned>(directory_depth[parent] + 1u, DEEPEST - 1));
        }
        const name_index::IndexRange entries = directory->entries;
        std::fill_n(outline.entry_depth.begin() + entries.first, entries.count,
                    static_cast<std::uint8_t>(directory_depth[index] + 1));
    }
    return outline;
}

}  // namespace trovex::finding
