// Making, reading and releasing the texts and vectors that cross the boundary.
#pragma once

#include <span>
#include <string_view>

#include "boundary/records.hpp"

namespace trovex::boundary {

// This library's operations tables, for byte vectors (texts) and for MatchItem vectors.
extern const VectorOpsTable BYTE_VECTOR_OPS;
extern const VectorOpsTable MATCH_ITEM_VECTOR_OPS;

// [any thread] A new text owned by this library, capacity equal to its length.
FfiString make_string(std::string_view text);

// [any thread] The bytes of a text, borrowed.
inline std::string_view view_of(const FfiString& text) {
    return {static_cast<const char*>(text.bytes.buffer), static_cast<std::size_t>(text.bytes.length)};
}

// [any thread] Releases a text through its own operations table.
void release_string(FfiString& text);

// [any thread] Releases a result's texts through their own operations tables.
void release_match_item(MatchItem& item);

// [any thread] The empty MatchItem vector: buffer 8, length 0, capacity 0, our table.
FfiVector empty_match_vector();

// [any thread] A new vector of exactly one item, taking ownership of the item.
FfiVector match_vector_of(const MatchItem& item);

// [any thread] A new vector of `items`, taking ownership of them; the empty
// vector when there are none.
FfiVector match_vector_of(std::span<const MatchItem> items);

}  // namespace trovex::boundary
