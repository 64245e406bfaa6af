// The loader calls these to check that both sides agree on how small records of
// 16-bit fields travel. Its zero-sized members are not passed at all, so they
// have no counterpart here.
#include <cstdint>

#include "lib/shared/library_header.hpp"

namespace trovex::lib {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

struct One {
    u16 value;
};
struct Two {
    u16 first;
    u16 second;
};

namespace {

// The a and b variants place the same field in the low or the high half of a 32-bit number: the
// value 5 gives 5 here and 0x50000 from take_pair_b. The ret_ functions undo this by shifting and
// cutting to 16 bits.
u32 take_pair_a(One pair) { return pair.value; }
u32 take_pair_b(One pair) { return u32{pair.value} << 16; }
One ret_pair_a(u32 n) { return {static_cast<u16>(n)}; }
One ret_pair_b(u32 n) { return {static_cast<u16>(n >> 16)}; }

// Each field is widened to 64 bits before its shift; a 16-bit value would otherwise promote to
// int, where a shift by 32 is undefined. With first 1 and second 2 the sum is 0x200010000, which
// ret_triple_a splits back into 1 and 2.
u64 take_triple_a(Two t) { return (u64{t.first} << 16) + (u64{t.second} << 32); }
u64 take_triple_b(Two t) { return u64{t.first} + (u64{t.second} << 32); }
u64 take_triple_c(Two t) { return u64{t.first} + (u64{t.second} << 16); }
Two ret_triple_a(u64 n) { return {static_cast<u16>(n >> 16), static_cast<u16>(n >> 32)}; }
Two ret_triple_b(u64 n) { return {static_cast<u16>(n), static_cast<u16>(n >> 32)}; }
Two ret_triple_c(u64 n) { return {static_cast<u16>(n), static_cast<u16>(n >> 16)}; }

u64 take_2_pairs_a(One x, One y) { return (u64{x.value} << 16) + (u64{y.value} << 48); }
u64 take_2_pairs_b(One x, One y) { return u64{x.value} + (u64{y.value} << 32); }
Two ret_2_pairs_a(u64 n) { return {static_cast<u16>(n >> 16), static_cast<u16>(n >> 48)}; }
Two ret_2_pairs_b(u64 n) { return {static_cast<u16>(n), static_cast<u16>(n >> 32)}; }

u64 mixed_units(u16 a, u16 b, u16 c, u16 d) {
    return u64{a} | (u64{b} << 16) | (u64{c} << 32) | (u64{d} << 48);
}

}  // namespace

// The members are filled by position, and neighbours such as take_pair_a and take_pair_b share a
// type, so swapping two of them still compiles.
struct CallingConventionTests {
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
// Fifteen function addresses of 8 bytes each.
static_assert(sizeof(CallingConventionTests) == 120);

// Const at namespace scope would mean internal linkage; the extern declaration in
// library_header.hpp gives the table the external linkage that the header's constants rely on.
constinit const CallingConventionTests CALLING_CONVENTION_TESTS{
    take_pair_a,    take_pair_b,    ret_pair_a,    ret_pair_b,    take_triple_a,
    take_triple_b,  take_triple_c,  ret_triple_a,  ret_triple_b,  ret_triple_c,
    take_2_pairs_a, take_2_pairs_b, ret_2_pairs_a, ret_2_pairs_b, mixed_units,
};

}  // namespace trovex::lib
