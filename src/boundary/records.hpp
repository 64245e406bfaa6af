// The records that cross the boundary with the launcher, laid out exactly as the
// launcher expects them (x86-64 C layout), in both of its interfaces; each
// interface's entry table is its own. Nothing but layout lives here.
//
// Who owns what: a record passed in becomes the plugin's, a record returned
// becomes the launcher's, and either side releases a text or a vector only
// through the operations table it carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace trovex::boundary {

struct VectorOpsTable;

// A vector of elements owned through the operations table that it carries.
struct FfiVector {
    void* buffer;    // never null: the element alignment when no memory is owned
    std::uint64_t length;
    std::uint64_t capacity;
    const VectorOpsTable* operations;
};

// UTF-8 text without terminator, held in a byte vector.
struct FfiString {
    FfiVector bytes;
};

inline constexpr std::uint8_t OPTIONAL_PRESENT = 0;
inline constexpr std::uint8_t OPTIONAL_ABSENT = 1;

// An optional value: a one-byte tag, the value at its own alignment.
template <class Value>
struct FfiOptional {
    std::uint8_t tag;
    Value value;  // undefined while the tag says absent

    bool present() const { return tag == OPTIONAL_PRESENT; }
};

// Identifies the library image that allocated a vector, and the element type.
struct TypeIdentity {
    const void* executable_identity;
    std::uint8_t type_number[16];
};

enum class Exactness : std::uint32_t { Exact = 0, AtLeast = 1 };

struct VectorOpsTable {
    std::uint64_t entry_bitmap;  // 15: four operations
    const void* layout;          // loader metadata
    TypeIdentity (*type_identity)();
    void (*release)(FfiVector* vector);
    void (*grow_capacity)(FfiVector* vector, std::uint64_t capacity, Exactness exactness);
    void (*shrink_to_fit)(FfiVector* vector);
};

struct MatchItem {
    FfiString title;
    FfiOptional<FfiString> description;
    bool use_pango;
    FfiOptional<FfiString> icon;
    FfiOptional<std::uint64_t> id;
};

struct PluginDescription {
    FfiString name;
    FfiString icon;
};

enum class PollTag : std::uint32_t { Ready = 0, Pending = 1, Cancelled = 2 };

// Interface 0.1 only: the answer to a poll.
struct PollReply {
    PollTag tag;
    FfiVector results;  // Ready only: a vector of MatchItem
};

enum class SelectionTag : std::uint32_t { Close = 0, Refresh = 1, Copy = 2, Stdout = 3 };

struct SelectionReply {
    SelectionTag tag;
    union {
        bool refresh;      // Refresh only
        FfiVector bytes;   // Copy and Stdout only
    } payload;
};

// Records pass by value under the C calling convention only when they are
// trivially copyable and trivially destructible.
template <class Record>
inline constexpr bool crosses_by_value =
    std::is_trivially_copyable_v<Record> && std::is_trivially_destructible_v<Record> &&
    std::is_standard_layout_v<Record>;

static_assert(sizeof(FfiVector) == 32 && alignof(FfiVector) == 8);
static_assert(offsetof(FfiVector, buffer) == 0 && offsetof(FfiVector, length) == 8);
static_assert(offsetof(FfiVector, capacity) == 16 && offsetof(FfiVector, operations) == 24);
static_assert(sizeof(FfiString) == 32 && alignof(FfiString) == 8);

static_assert(sizeof(FfiOptional<FfiString>) == 40 && offsetof(FfiOptional<FfiString>, value) == 8);
static_assert(sizeof(FfiOptional<std::uint64_t>) == 16 &&
              offsetof(FfiOptional<std::uint64_t>, value) == 8);

static_assert(sizeof(TypeIdentity) == 24 && offsetof(TypeIdentity, type_number) == 8);
static_assert(sizeof(Exactness) == 4);

static_assert(sizeof(VectorOpsTable) == 48);
static_assert(offsetof(VectorOpsTable, entry_bitmap) == 0 && offsetof(VectorOpsTable, layout) == 8);
static_assert(offsetof(VectorOpsTable, type_identity) == 16 && offsetof(VectorOpsTable, release) == 24);
static_assert(offsetof(VectorOpsTable, grow_capacity) == 32 &&
              offsetof(VectorOpsTable, shrink_to_fit) == 40);

static_assert(sizeof(MatchItem) == 136 && alignof(MatchItem) == 8);
static_assert(offsetof(MatchItem, title) == 0 && offsetof(MatchItem, description) == 32);
static_assert(offsetof(MatchItem, use_pango) == 72 && sizeof(bool) == 1);
static_assert(offsetof(MatchItem, icon) == 80 && offsetof(MatchItem, id) == 120);

static_assert(sizeof(PluginDescription) == 64 && offsetof(PluginDescription, icon) == 32);

static_assert(sizeof(PollTag) == 4 && sizeof(PollReply) == 40 && alignof(PollReply) == 8);
static_assert(offsetof(PollReply, tag) == 0 && offsetof(PollReply, results) == 8);

static_assert(sizeof(SelectionTag) == 4 && sizeof(SelectionReply) == 40 && alignof(SelectionReply) == 8);
static_assert(offsetof(SelectionReply, tag) == 0 && offsetof(SelectionReply, payload) == 8);

static_assert(crosses_by_value<FfiString> && crosses_by_value<MatchItem> &&
              crosses_by_value<PluginDescription> && crosses_by_value<PollReply> &&
              crosses_by_value<SelectionReply> && crosses_by_value<TypeIdentity>);

}  // namespace trovex::boundary
