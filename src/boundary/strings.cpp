/*
 * Builds texts and MatchItem vectors as malloc copies with capacity equal to length, each carrying
 * the operations table meant to release it; empty ones allocate nothing.
 */
#include "boundary/strings.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace trovex::boundary {

FfiString make_string(std::string_view text) {
    // malloc(0) may return null, which the check below would report as out of memory.
    if (text.empty()) return FfiString{{reinterpret_cast<void*>(1), 0, 0, &BYTE_VECTOR_OPS}};
    void* buffer = std::malloc(text.size());
    if (buffer == nullptr) throw std::bad_alloc();
    std::memcpy(buffer, text.data(), text.size());
    return FfiString{{buffer, text.size(), text.size(), &BYTE_VECTOR_OPS}};
}

void release_string(FfiString& text) { text.bytes.operations->release(&text.bytes); }

void release_match_item(MatchItem& item) {
    release_string(item.title);
    // An absent optional holds no text to release; the title is released unconditionally.
    if (item.description.present()) release_string(item.description.value);
    if (item.icon.present()) release_string(item.icon.value);
}

FfiVector empty_match_vector() { return FfiVector{reinterpret_cast<void*>(8), 0, 0, &MATCH_ITEM_VECTOR_OPS}; }

FfiVector match_vector_of(const MatchItem& item) {
    auto* buffer = static_cast<MatchItem*>(std::malloc(sizeof(MatchItem)));
    // A throw here leaves the item, and its texts, with the caller.
    if (buffer == nullptr) throw std::bad_alloc();
    // A bytewise copy duplicates the text pointers, not the texts, so the caller must not release
    // `item` afterwards.
    std::memcpy(static_cast<void*>(buffer), &item, sizeof item);
    return FfiVector{buffer, 1, 1, &MATCH_ITEM_VECTOR_OPS};
}

}  // namespace trovex::boundary

namespace trovex::boundary {

FfiVector match_vector_of(std::span<const MatchItem> items) {
    if (items.empty()) return empty_match_vector();
    auto* buffer = static_cast<MatchItem*>(std::malloc(items.size_bytes()));
    if (buffer == nullptr) throw std::bad_alloc();
    std::memcpy(static_cast<void*>(buffer), items.data(), items.size_bytes());
    return FfiVector{buffer, items.size(), items.size(), &MATCH_ITEM_VECTOR_OPS};
}

}  // namespace trovex::boundary
