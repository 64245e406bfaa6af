/*
 * Checks the memory rules of the vectors and strings that cross the boundary: the form of empty
 * ones, growth, shrinking and release. Operations are reached through each vector's own table, as
 * the other side would reach them. `filled_vector` prepares this library's vectors, while
 * `launcher_string` makes strings whose table records every release. That record is never cleared,
 * so the tests that count releases each need a process of their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "boundary/strings.hpp"

namespace trovex::boundary {
namespace {

// A launcher-side byte table that records which buffers were released through it.
std::multiset<void*> launcher_releases;
// A multiset keeps duplicates, so a buffer released twice would be counted twice.
void launcher_release(FfiVector* vector) {
    launcher_releases.insert(vector->buffer);
    std::free(vector->buffer);
}
TypeIdentity launcher_identity() { return {}; }
// Only the identity and release functions are filled in; the null entries must not be used through
// a launcher string.
const VectorOpsTable LAUNCHER_BYTES{0xF, nullptr, launcher_identity, launcher_release, nullptr, nullptr};

FfiString launcher_string(const char* text) {
    const std::size_t size = std::strlen(text);
    // The extra byte keeps the request above zero and makes capacity differ from length: "title"
    // has length 5 and capacity 6.
    void* buffer = std::malloc(size + 1);
    std::memcpy(buffer, text, size);
    return FfiString{{buffer, size, size + 1, &LAUNCHER_BYTES}};
}

TEST(Strings, EmptyStringOwnsNoMemory) {
    FfiString empty = make_string("");
    // The buffer of an empty string is the address 1, neither null nor an allocation, so it must
    // not be read or freed.
    EXPECT_EQ(empty.bytes.buffer, reinterpret_cast<void*>(1));
    EXPECT_EQ(empty.bytes.length, 0u);
    EXPECT_EQ(empty.bytes.capacity, 0u);
    EXPECT_EQ(empty.bytes.operations, &BYTE_VECTOR_OPS);
    release_string(empty);  // frees nothing: a sanitizer run would report a bad free
}

TEST(Strings, CopyHasCapacityEqualToLength) {
    FfiString text = make_string("Trovex");
    EXPECT_EQ(view_of(text), "Trovex");
    // Six bytes for six characters: there is no room for a closing null, so the text must be read
    // by its length.
    EXPECT_EQ(text.bytes.capacity, 6u);
    release_string(text);
}

TEST(Vectors, EmptyMatchVectorForm) {
    FfiVector empty = empty_match_vector();
    EXPECT_EQ(empty.buffer, reinterpret_cast<void*>(8));
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(empty.capacity, 0u);
    EXPECT_EQ(empty.operations, &MATCH_ITEM_VECTOR_OPS);
    empty.operations->release(&empty);
}

TEST(Vectors, BothTablesShareOneIdentity) {
    const TypeIdentity bytes = BYTE_VECTOR_OPS.type_identity();
    const TypeIdentity items = MATCH_ITEM_VECTOR_OPS.type_identity();
    EXPECT_NE(bytes.executable_identity, nullptr);
    EXPECT_EQ(std::memcmp(&bytes, &items, sizeof bytes), 0);
    EXPECT_EQ(BYTE_VECTOR_OPS.entry_bitmap, 15u);
}

// One call of `grow_capacity`. `requested` is the total capacity wanted, not the number of
// elements to add.
struct GrowCase {
    const char* name;
    bool bytes;  // a byte vector, otherwise a MatchItem vector
    std::uint64_t length;
    std::uint64_t capacity;
    std::uint64_t requested;
    Exactness exactness;
    std::uint64_t expected_capacity;
};

// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const GrowCase& c, std::ostream* out) { *out << c.name; }

const VectorOpsTable& table_for(bool bytes) { return bytes ? BYTE_VECTOR_OPS : MATCH_ITEM_VECTOR_OPS; }

// A vector of this library with `capacity` and `length` elements in use: bytes
// counting up, or items with empty texts.
FfiVector filled_vector(bool bytes, std::uint64_t length, std::uint64_t capacity) {
    const VectorOpsTable& table = table_for(bytes);
    FfiVector vector{reinterpret_cast<void*>(bytes ? 1 : 8), 0, 0, &table};
    // Exact growth gives precisely the capacity asked for. With none asked for, the vector keeps
    // its empty form and owns no memory.
    if (capacity != 0) table.grow_capacity(&vector, capacity, Exactness::Exact);
    for (std::uint64_t k = 0; k < length; ++k) {
        if (bytes) {
            static_cast<unsigned char*>(vector.buffer)[k] = static_cast<unsigned char>(k);
        } else {
            MatchItem item{};
            // An empty text owns no memory, so these items leave nothing to free but the vector's
            // buffer.
            item.title = make_string("");
            item.description.tag = OPTIONAL_ABSENT;
            item.icon.tag = OPTIONAL_ABSENT;
            item.id.tag = OPTIONAL_ABSENT;
            static_cast<MatchItem*>(vector.buffer)[k] = item;
        }
    }
    // Set last, so the growth above ran on a vector without elements.
    vector.length = length;
    return vector;
}

class Grow : public testing::TestWithParam<GrowCase> {};

TEST_P(Grow, ReachesTheExpectedCapacityAndKeepsTheElements) {
    const GrowCase& c = GetParam();
    FfiVector vector = filled_vector(c.bytes, c.length, c.capacity);
    const void* before = vector.buffer;
    vector.operations->grow_capacity(&vector, c.requested, c.exactness);
    EXPECT_EQ(vector.capacity, c.expected_capacity);
    EXPECT_EQ(vector.length, c.length);
    EXPECT_EQ(vector.operations, &table_for(c.bytes));
    // When the capacity already suffices the buffer must not move, as pointers into it would no
    // longer be valid.
    if (c.expected_capacity == c.capacity) {
        EXPECT_EQ(vector.buffer, before);
    }
    // The condition on `c.bytes` skips item vectors, whose contents are not compared here.
    for (std::uint64_t k = 0; c.bytes && k < c.length; ++k) {
        EXPECT_EQ(static_cast<unsigned char*>(vector.buffer)[k], k);
    }
    vector.operations->release(&vector);
}

// Exact growth stops at the request: 10 to 11. `AtLeast` takes the largest of twice the capacity,
// the request and a minimum of 8 bytes or 4 items: capacity 10 asked for 11 gives 20, and capacity
// 3 asked for 9 gives 9, as doubling reaches only 6. The names become test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Grow,
    testing::Values(GrowCase{"EmptyBytesAtLeastOne", true, 0, 0, 1, Exactness::AtLeast, 8},
                    GrowCase{"EmptyBytesExactlyOne", true, 0, 0, 1, Exactness::Exact, 1},
                    GrowCase{"EmptyItemsAtLeastOne", false, 0, 0, 1, Exactness::AtLeast, 4},
                    GrowCase{"EmptyItemsExactlyOne", false, 0, 0, 1, Exactness::Exact, 1},
                    GrowCase{"NotAboveLengthChangesNothing", true, 3, 3, 2, Exactness::AtLeast, 3},
                    GrowCase{"RoomAlreadyThere", true, 2, 5, 5, Exactness::Exact, 5},
                    GrowCase{"AtLeastDoubles", true, 10, 10, 11, Exactness::AtLeast, 20},
                    GrowCase{"ExactAddsTheShortfall", true, 10, 10, 11, Exactness::Exact, 11},
                    GrowCase{"AtLeastTakesTheLargerNeed", true, 2, 3, 9, Exactness::AtLeast, 9},
                    GrowCase{"ItemsKeepTheirTexts", false, 2, 2, 3, Exactness::AtLeast, 4}),
    [](const testing::TestParamInfo<GrowCase>& info) { return std::string(info.param.name); });

// A request whose size in bytes does not fit in memory fails as an allocation
// failure does, which the guard turns into the end of the process; it must never
// wrap round to a smaller allocation.
TEST(VectorsDeathTest, GrowthPastTheAddressSpaceFailsAsAnAllocationFailure) {
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // The division rounds down, so one item more already passes the 64-bit limit. With two more, a
    // wrapped product would be at least one item's size and less than two, an allocation that
    // would succeed.
    const std::uint64_t wrapping_items = most / sizeof(MatchItem) + 2;  // times the size wraps round to 140 bytes
    const struct {
        bool bytes;
        std::uint64_t length;
        std::uint64_t requested;
        Exactness exactness;
    } cases[] = {
        {false, 0, wrapping_items, Exactness::Exact},
        {false, 0, wrapping_items, Exactness::AtLeast},
        {false, 2, wrapping_items, Exactness::AtLeast},
        {true, 0, most, Exactness::Exact},
        {true, 3, most, Exactness::AtLeast},
    };
    for (const auto& c : cases) {
        // Capacity equals length, so there is no spare room and each request has to allocate.
        FfiVector vector = filled_vector(c.bytes, c.length, c.length);
        EXPECT_EXIT(vector.operations->grow_capacity(&vector, c.requested, c.exactness), testing::ExitedWithCode(1),
                    "^probe: std::bad_alloc\n")
            << (c.bytes ? "bytes" : "items") << ", length " << c.length << ", " << c.requested << " requested";
        // The growth ran in the death test's child process, so this process still holds the vector
        // unchanged and has to release it.
        vector.operations->release(&vector);
    }
}

TEST(Vectors, ShrinkToFitKeepsLength) {
    FfiVector vector = filled_vector(true, 3, 8);
    vector.operations->shrink_to_fit(&vector);
    EXPECT_EQ(vector.capacity, 3u);
    // The last of the three bytes, counted up from 0, is 2; it must survive the move to a smaller
    // buffer.
    EXPECT_EQ(static_cast<unsigned char*>(vector.buffer)[2], 2);
    vector.operations->release(&vector);
}

TEST(Vectors, ShrinkingToEmptyFreesTheBuffer) {
    // Eight elements of room and none in use: shrinking has to bring back the empty form of each
    // kind, address 1 for bytes and 8 for items.
    for (const bool bytes : {true, false}) {
        FfiVector vector = filled_vector(bytes, 0, 8);
        vector.operations->shrink_to_fit(&vector);
        EXPECT_EQ(vector.capacity, 0u);
        EXPECT_EQ(vector.buffer, reinterpret_cast<void*>(bytes ? 1 : 8));
        vector.operations->release(&vector);
    }
}

TEST(Vectors, ReleasingItemsReleasesTheirTextsThroughTheirOwnTables) {
    MatchItem item{};
    item.title = launcher_string("title");
    item.description = {OPTIONAL_PRESENT, launcher_string("description")};
    item.icon = {OPTIONAL_PRESENT, launcher_string("icon")};
    item.id = {OPTIONAL_PRESENT, 7};
    // The addresses are noted before the vector takes the item over, since they cannot be read
    // from it after the release.
    const std::set<void*> expected{item.title.bytes.buffer, item.description.value.bytes.buffer,
                                   item.icon.value.bytes.buffer};
    FfiVector vector = match_vector_of(item);
    EXPECT_EQ(vector.length, 1u);
    EXPECT_EQ(vector.capacity, 1u);
    vector.operations->release(&vector);
    // The set shows that the right buffers were released; the count of three below shows that each
    // was released once. The id is a plain number and adds nothing.
    EXPECT_EQ(std::set<void*>(launcher_releases.begin(), launcher_releases.end()), expected);
    EXPECT_EQ(launcher_releases.size(), 3u);
}

TEST(Vectors, AbsentOptionalsAreNotReleased) {
    MatchItem item{};
    item.title = launcher_string("title");
    item.description.tag = OPTIONAL_ABSENT;
    item.icon.tag = OPTIONAL_ABSENT;
    item.id.tag = OPTIONAL_ABSENT;
    // With the tag absent the value is filled with junk, so a release that ignored the tag would
    // follow a meaningless table pointer.
    std::memset(&item.description.value, 0xAB, sizeof item.description.value);  // never read
    release_match_item(item);
    EXPECT_EQ(launcher_releases.size(), 1u);
}

}  // namespace
}  // namespace trovex::boundary
