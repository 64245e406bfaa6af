// This library's vector operations tables: the launcher releases, grows and
// shrinks the vectors that we hand it only through these functions.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "boundary/operation_guard.hpp"
#include "boundary/strings.hpp"
#include "boundary/vector_table_layout.hpp"

namespace trovex::boundary {
namespace {

// Its address identifies this library image as the owner of an allocation.
constinit const char EXECUTABLE_IDENTITY = 0;

struct ElementKind {
    std::size_t size;
    std::size_t alignment;
    std::uint64_t minimum_capacity;  // for an "at least" growth
    void (*destroy)(void* element);
    const VectorOpsTable* table;
};

void destroy_byte(void*) {}
void destroy_match_item(void* element) { release_match_item(*static_cast<MatchItem*>(element)); }

extern const ElementKind BYTE_KIND;
extern const ElementKind MATCH_ITEM_KIND;

// The size in bytes of `capacity` elements. More than the largest object size
// (PTRDIFF_MAX bytes, the launcher's own limit) fails as an allocation failure
// does, so that a huge request never wraps round to a smaller allocation.
std::size_t buffer_size(const ElementKind& kind, std::uint64_t capacity) {
    if (capacity > static_cast<std::uint64_t>(PTRDIFF_MAX) / kind.size) throw std::bad_alloc();
    return static_cast<std::size_t>(capacity * kind.size);
}

// Resizes the buffer to `capacity` elements; 0 frees it and leaves the dangling
// aligned address behind.
void resize_buffer(FfiVector& vector, const ElementKind& kind, std::uint64_t capacity) {
    void* old_buffer = vector.capacity == 0 ? nullptr : vector.buffer;
    if (capacity == 0) {
        std::free(old_buffer);
        vector.buffer = reinterpret_cast<void*>(kind.alignment);
    } else {
        void* buffer = std::realloc(old_buffer, buffer_size(kind, capacity));
        if (buffer == nullptr) throw std::bad_alloc();
        vector.buffer = buffer;
    }
    vector.capacity = capacity;
}

TypeIdentity type_identity() {
    return run_guarded([] {
        TypeIdentity identity{&EXECUTABLE_IDENTITY, {}};
        std::memcpy(identity.type_number, "trovex-vector-01", sizeof identity.type_number);
        return identity;
    });
}

template <const ElementKind& kind>
void release(FfiVector* vector) {
    run_guarded([vector] {
        auto* element = static_cast<unsigned char*>(vector->buffer);
        for (std::uint64_t index = 0; index < vector->length; ++index) kind.destroy(element + index * kind.size);
        if (vector->capacity != 0) std::free(vector->buffer);
    });
}

template <const ElementKind& kind>
void grow_capacity(FfiVector* vector, std::uint64_t requested, Exactness exactness) {
    run_guarded([=] {
        const std::uint64_t shortfall = requested > vector->length ? requested - vector->length : 0;
        if (vector->capacity - vector->length >= shortfall) return;
        std::uint64_t capacity = vector->length + shortfall;
        if (exactness == Exactness::AtLeast) {
            // Doubling saturates, and so fails in buffer_size rather than wrapping round.
            const std::uint64_t doubled = vector->capacity > UINT64_MAX / 2 ? UINT64_MAX : vector->capacity * 2;
            capacity = std::max({doubled, capacity, kind.minimum_capacity});
        }
        resize_buffer(*vector, kind, capacity);
        vector->operations = kind.table;
    });
}

template <const ElementKind& kind>
void shrink_to_fit(FfiVector* vector) {
    run_guarded([vector] {
        if (vector->capacity > vector->length) resize_buffer(*vector, kind, vector->length);
        vector->operations = kind.table;
    });
}

constinit const ElementKind BYTE_KIND{1, 1, 8, destroy_byte, &BYTE_VECTOR_OPS};
constinit const ElementKind MATCH_ITEM_KIND{sizeof(MatchItem), alignof(MatchItem), 4, destroy_match_item,
                                            &MATCH_ITEM_VECTOR_OPS};

}  // namespace

// The loader reads the entries without their bitmap and never reads the layout
// description; it is there for anyone who formats the table.
constinit const VectorOpsTable BYTE_VECTOR_OPS{0xF, &VECTOR_TABLE_LAYOUT, type_identity, release<BYTE_KIND>,
                                               grow_capacity<BYTE_KIND>, shrink_to_fit<BYTE_KIND>};
constinit const VectorOpsTable MATCH_ITEM_VECTOR_OPS{0xF, &VECTOR_TABLE_LAYOUT, type_identity,
                                                     release<MATCH_ITEM_KIND>,
                                                     grow_capacity<MATCH_ITEM_KIND>,
                                                     shrink_to_fit<MATCH_ITEM_KIND>};

}  // namespace trovex::boundary
