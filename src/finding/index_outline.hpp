// What a search needs of an index beyond its file: each directory's parent and
// each entry's depth below its root, made once per index in one pass over its
// directories, which also checks that they form a tree; and, made apart, the
// few names whose forms hold ASCII that their bytes do not.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "name_index/index_view.hpp"

namespace trovex::finding {

// Deeper entries rank as this deep.
inline constexpr std::uint8_t DEEPEST = 255;

struct IndexOutline {
    std::vector<std::uint32_t> directory_parent;  // a root's is its own number
    std::vector<name_index::IndexRange> directory_entries;
    std::vector<std::uint8_t> entry_depth;        // 1 for an entry of a root
};

// The outline of `view`; nothing when its directories are damaged.
std::optional<IndexOutline> outline_of(const name_index::IndexView& view);

// The numbers of the names whose forms may hold an ASCII word where their
// bytes do not, in order: a search for one looks at these and at the names
// whose bytes hold it. One pass over the names.
std::vector<std::uint32_t> names_giving_ascii(std::string_view names);

}  // namespace trovex::finding
