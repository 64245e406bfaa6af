// The entries of an index in the order of their names' caseless forms, made
// once per index off the query's thread, so that the names that begin with a
// word are found by binary search instead of a pass over every name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "name_index/index_view.hpp"

namespace trovex::finding {

class NameOrder {
public:
    // [preparing thread] The order of `view`'s entries; nothing when a name
    // cannot be read, as in a damaged index.
    static std::optional<NameOrder> of(const name_index::IndexView& view);

    // [query thread] The entries whose names' caseless forms begin with the
    // bytes `prefix`, in this order; it may end inside a combining sequence.
    std::span<const std::uint32_t> beginning_with(const name_index::IndexView& view, std::string_view prefix) const;

    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::uint32_t> entries_;
};

}  // namespace trovex::finding
