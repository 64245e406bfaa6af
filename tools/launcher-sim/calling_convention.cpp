// The fifteen calling-convention tests of the loader: small records of 16-bit
// fields are returned, compared field by field, and passed back.
#include <cinttypes>
#include <cstdio>
#include <initializer_list>

#include "loader.hpp"

namespace launcher_sim {
namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

struct One {
    u16 a;
};
struct Two {
    u16 a;
    u16 b;
};

// The tests' entry points are read straight from the address given, so the order and the
// signatures of these members must agree with the table that was built elsewhere.
struct Table {
    u32 (*take_pair_a)(One);
    u32 (*take_pair_b)(One);
    One (*ret_pair_a)(u32);
    One (*ret_pair_b)(u32);
    u64 (*take_triple_a)(Two);
    u64 (*take_triple_b)(Two);
    u64 (*take_triple_c)(Two);
    Two (*ret_triple_a)(u64);
    Two (*ret_triple_b)(u64);
    Two (*ret_triple_c)(u64);
    u64 (*take_2_pairs_a)(One, One);
    u64 (*take_2_pairs_b)(One, One);
    Two (*ret_2_pairs_a)(u64);
    Two (*ret_2_pairs_b)(u64);
    u64 (*mixed_units)(u16, u16, u16, u16);
};
// Fifteen pointers of 8 bytes each.
static_assert(sizeof(Table) == 120);

// The three values appear in hexadecimal, which keeps the 16-bit units of an input visible.
std::string mismatch(const char* test, u64 input, u64 expected, u64 found) {
    char text[200];
    std::snprintf(text, sizeof text, "%s(0x%" PRIx64 "): expected 0x%" PRIx64 ", found 0x%" PRIx64, test, input,
                  expected, found);
    return text;
}

// Puts `a` in bits 0 to 15 and `b` in bits 16 to 31, so that one comparison covers both fields:
// {3, 7} gives 0x7'0003. `b` is widened before the shift.
u64 pack(Two value) { return value.a | (u64{value.b} << 16); }

}  // namespace

// Each round has the table split a number into a record, checks the fields, then passes the record
// back and expects the same number. The first mismatch ends the run and is returned as text;
// nullopt means that all tests agreed.
std::optional<std::string> run_calling_convention_tests(const void* table_address) {
    if (table_address == nullptr) return "the table of calling-convention tests is missing";
    const Table& t = *static_cast<const Table*>(table_address);
    // The field is the low half of the number: 0x5 gives a = 5.
    for (u32 n : {0x1u, 0x5u}) {
        One r = t.ret_pair_a(n);
        if (r.a != u16(n)) return mismatch("ret_pair_a", n, u16(n), r.a);
        if (u64 back = t.take_pair_a(r); back != n) return mismatch("take_pair_a", n, n, back);
    }
    // Here the field is the high half: 0x5'0000 gives a = 5. The low half of the inputs is zero,
    // since the record could not carry it back.
    for (u32 n : {0x1'0000u, 0x5'0000u}) {
        One r = t.ret_pair_b(n);
        if (r.a != u16(n >> 16)) return mismatch("ret_pair_b", n, u16(n >> 16), r.a);
        if (u64 back = t.take_pair_b(r); back != n) return mismatch("take_pair_b", n, n, back);
    }
    // The fields come from the second and third 16-bit units: 0x7'0003'0000 gives {3, 7}.
    for (u64 n : {0x1'0001'0000ull, 0x1'0005'0000ull, 0x7'0001'0000ull, 0x7'0003'0000ull}) {
        Two r = t.ret_triple_a(n);
        Two expected{u16(n >> 16), u16(n >> 32)};
        if (pack(r) != pack(expected)) return mismatch("ret_triple_a", n, pack(expected), pack(r));
        if (u64 back = t.take_triple_a(r); back != n) return mismatch("take_triple_a", n, n, back);
    }
    // First and third units, with the second left zero: 0x7'0000'0003 gives {3, 7}.
    for (u64 n : {0x1'0000'0001ull, 0x1'0000'0005ull, 0x7'0000'0001ull, 0x7'0000'0003ull}) {
        Two r = t.ret_triple_b(n);
        Two expected{u16(n), u16(n >> 32)};
        if (pack(r) != pack(expected)) return mismatch("ret_triple_b", n, pack(expected), pack(r));
        if (u64 back = t.take_triple_b(r); back != n) return mismatch("take_triple_b", n, n, back);
    }
    // First and second units: 0x7'0003 gives {3, 7}.
    for (u64 n : {0x1'0001ull, 0x1'0005ull, 0x7'0001ull, 0x7'0003ull}) {
        Two r = t.ret_triple_c(n);
        Two expected{u16(n), u16(n >> 16)};
        if (pack(r) != pack(expected)) return mismatch("ret_triple_c", n, pack(expected), pack(r));
        if (u64 back = t.take_triple_c(r); back != n) return mismatch("take_triple_c", n, n, back);
    }
    // Second and fourth units: 0xF'0000'000A'0000 gives {0xA, 0xF}. The number comes back from two
    // separate one-field records, which tests how neighbouring small arguments are passed.
    for (u64 n : {0x1'0000'0005'0000ull, 0xF'0000'000A'0000ull}) {
        Two r = t.ret_2_pairs_a(n);
        Two expected{u16(n >> 16), u16(n >> 48)};
        if (pack(r) != pack(expected)) return mismatch("ret_2_pairs_a", n, pack(expected), pack(r));
        if (u64 back = t.take_2_pairs_a(One{r.a}, One{r.b}); back != n) return mismatch("take_2_pairs_a", n, n, back);
    }
    // First and third units: 0x7'0000'0003 gives {3, 7}, again passed back as two records.
    for (u64 n : {0x0'0007'0000'0003ull, 0x0'0002'0000'000Bull}) {
        Two r = t.ret_2_pairs_b(n);
        Two expected{u16(n), u16(n >> 32)};
        if (pack(r) != pack(expected)) return mismatch("ret_2_pairs_b", n, pack(expected), pack(r));
        if (u64 back = t.take_2_pairs_b(One{r.a}, One{r.b}); back != n) return mismatch("take_2_pairs_b", n, n, back);
    }
    // Four plain integers, lowest unit first: 0x7'0008'0009'000A is passed as 0xA, 9, 8, 7 and
    // must be put together again in that order.
    for (u64 n : {0x0ull, 0x1ull, 0x2'0003ull, 0x4'0005'0006ull, 0x7'0008'0009'000Aull}) {
        u64 back = t.mixed_units(u16(n), u16(n >> 16), u16(n >> 32), u16(n >> 48));
        if (back != n) return mismatch("mixed_units", n, n, back);
    }
    return std::nullopt;
}

}  // namespace launcher_sim
