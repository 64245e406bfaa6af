#include "finding/name_scan.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace trovex::finding {
namespace {

bool is_lower_letter(unsigned char byte) { return byte >= 'a' && byte <= 'z'; }

unsigned char case_bit(unsigned char byte, bool caseless) { return caseless && is_lower_letter(byte) ? 0x20 : 0; }

// How rare a byte is in file names, higher for rarer: the letters in the order
// of their frequency in English, digits and separators common.
unsigned rarity(unsigned char byte) {
    constexpr std::string_view BY_FREQUENCY = "etaoinsrhldcumfpgwybvkxjqz";
    const unsigned char lower = byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + 32) : byte;
    const std::size_t at = BY_FREQUENCY.find(static_cast<char>(lower));
    if (at != std::string_view::npos) return static_cast<unsigned>(at) + (lower != byte ? 8 : 0);
    if (byte == '.' || byte == '-' || byte == '_' || byte == ' ') return 0;
    if (byte >= '0' && byte <= '9') return 10;
    return 30;
}

// The bytes a block pass looks for.
struct Needle {
    unsigned char first, rare, first_case, rare_case;
    std::size_t rare_at;
};

using Through = NameScan::Through;

constexpr bool lets_outside_ascii(Through through) {
    return through == Through::OutsideAscii || through == Through::NeedleOrOutsideAscii ||
           through == Through::NeedleAtStartOrOutsideAscii;
}
constexpr bool at_starts(Through through) {
    return through == Through::NeedleAtStart || through == Through::NeedleAtStartOrOutsideAscii;
}

#if defined(__x86_64__)
// Each pass looks at blocks of `W` bytes from `at` while a block and the rare
// byte's block lie inside, adding the NULs it passes to `number`; the offset of
// the first byte let through, or where it stopped. A pass for the needle at
// names' starts begins after the first byte.
struct Found {
    std::size_t at;
    bool through;
};

template <Through THROUGH>
Found pass_sse2(const unsigned char* bytes, std::size_t size, std::size_t at, const Needle& needle,
                std::uint32_t& number) {
    constexpr std::size_t W = 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_set1_epi8(static_cast<char>(needle.first));
    const __m128i rare = _mm_set1_epi8(static_cast<char>(needle.rare));
    const __m128i first_case = _mm_set1_epi8(static_cast<char>(needle.first_case));
    const __m128i rare_case = _mm_set1_epi8(static_cast<char>(needle.rare_case));
    // NULs add up as bytes of -1, summed before they could overflow.
    __m128i counted = zero;
    unsigned blocks = 0;
    const auto sum = [&] {
        const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, counted), zero);
        number += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
        counted = zero;
        blocks = 0;
    };
    for (; at + W + needle.rare_at < size; at += W) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i nuls = _mm_cmpeq_epi8(block, zero);
        unsigned through = 0;
        if constexpr (lets_outside_ascii(THROUGH)) through = static_cast<unsigned>(_mm_movemask_epi8(block));
        if constexpr (THROUGH != Through::OutsideAscii) {
            const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + needle.rare_at));
            __m128i begins = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(block, first_case), first),
                                           _mm_cmpeq_epi8(_mm_or_si128(later, rare_case), rare));
            if constexpr (at_starts(THROUGH))
                begins = _mm_and_si128(begins,
                                       _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at - 1)), zero));
            through |= static_cast<unsigned>(_mm_movemask_epi8(begins));
        }
        if (through != 0) {
            sum();
            const auto bit = static_cast<unsigned>(__builtin_ctz(through));
            const auto before = static_cast<unsigned>((std::uint64_t{1} << bit) - 1);
            number += static_cast<std::uint32_t>(
                __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(nuls)) & before));
            return {at + bit, true};
        }
        counted = _mm_add_epi8(counted, nuls);
        if (++blocks == 255) sum();
    }
    sum();
    return {at, false};
}

// The NULs that `counted` holds as bytes of -1.
__attribute__((target("avx2"))) std::uint32_t sum_of(__m256i counted) {
    const __m256i sums = _mm256_sad_epu8(_mm256_sub_epi8(_mm256_setzero_si256(), counted), _mm256_setzero_si256());
    const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4));
}

// What the AVX2 pass needs of the needle, in every byte of a vector.
struct Vectors {
    __m256i first, rare, first_case, rare_case;
};

// The bytes of the block at `block` that begin the needle, wherever they are;
// those outside ASCII where they are let through; and its NULs.
struct BlockLook {
    std::uint32_t needle;
    std::uint32_t outside;
    __m256i nuls;  // each NUL a byte of -1
};

template <Through THROUGH>
__attribute__((target("avx2"), always_inline)) inline BlockLook look_avx2(const unsigned char* block,
                                                                          const Vectors& needle, std::size_t rare_at) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    BlockLook look{0, 0, _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())};
    if constexpr (lets_outside_ascii(THROUGH)) look.outside = static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
    if constexpr (THROUGH != Through::OutsideAscii) {
        const __m256i later = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + rare_at));
        const __m256i begins = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(bytes, needle.first_case), needle.first),
                                                _mm256_cmpeq_epi8(_mm256_or_si256(later, needle.rare_case), needle.rare));
        look.needle = static_cast<std::uint32_t>(_mm256_movemask_epi8(begins));
    }
    return look;
}

__attribute__((target("avx2"))) std::uint64_t nul_bits(__m256i nuls) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(nuls));
}

// Two blocks a step while they fit, then one.
template <Through THROUGH>
__attribute__((target("avx2,popcnt"))) Found pass_avx2(const unsigned char* bytes, std::size_t size, std::size_t at,
                                                         const Needle& needle, std::uint32_t& number) {
    constexpr std::size_t W = 32;
    const Vectors vectors{_mm256_set1_epi8(static_cast<char>(needle.first)),
                          _mm256_set1_epi8(static_cast<char>(needle.rare)),
                          _mm256_set1_epi8(static_cast<char>(needle.first_case)),
                          _mm256_set1_epi8(static_cast<char>(needle.rare_case))};
    // Whether the byte before `at` ends a name, for a needle at names' starts.
    std::uint64_t nul_before = at == 0 || bytes[at - 1] == 0;
    __m256i counted = _mm256_setzero_si256();
    unsigned steps = 0;
    // The bytes let through of those from `at` that begin the needle and
    // those outside ASCII, whose NULs are `nuls`.
    const auto stop = [&](std::uint64_t needle_bits, std::uint64_t outside, std::uint64_t nuls) {
        if constexpr (at_starts(THROUGH)) needle_bits &= (nuls << 1) | nul_before;
        return needle_bits | outside;
    };
    for (; at + 2 * W + needle.rare_at < size; at += 2 * W) {
        const BlockLook low = look_avx2<THROUGH>(bytes + at, vectors, needle.rare_at);
        const BlockLook high = look_avx2<THROUGH>(bytes + at + W, vectors, needle.rare_at);
        const std::uint64_t needle_bits = low.needle | std::uint64_t{high.needle} << 32;
        const std::uint64_t outside = low.outside | std::uint64_t{high.outside} << 32;
        if ((needle_bits | outside) != 0 || at_starts(THROUGH)) {
            const std::uint64_t nuls = nul_bits(low.nuls) | nul_bits(high.nuls) << 32;
            const std::uint64_t through = stop(needle_bits, outside, nuls);
            if (through != 0) {
                const auto bit = static_cast<unsigned>(__builtin_ctzll(through));
                number += sum_of(counted) + static_cast<std::uint32_t>(
                                                _mm_popcnt_u64(nuls & ((std::uint64_t{1} << bit) - 1)));
                return {at + bit, true};
            }
            nul_before = nuls >> 63;
        }
        counted = _mm256_add_epi8(counted, _mm256_add_epi8(low.nuls, high.nuls));
        if (++steps == 127) {  // before a byte of the count could overflow
            number += sum_of(counted);
            counted = _mm256_setzero_si256();
            steps = 0;
        }
    }
    number += sum_of(counted);
    for (; at + W + needle.rare_at < size; at += W) {
        const BlockLook block = look_avx2<THROUGH>(bytes + at, vectors, needle.rare_at);
        const std::uint64_t nuls = nul_bits(block.nuls);
        const std::uint64_t through = stop(block.needle, block.outside, nuls);
        if (through != 0) {
            const auto bit = static_cast<unsigned>(__builtin_ctzll(through));
            number += static_cast<std::uint32_t>(_mm_popcnt_u64(nuls & ((std::uint64_t{1} << bit) - 1)));
            return {at + bit, true};
        }
        number += static_cast<std::uint32_t>(_mm_popcnt_u64(nuls));
        nul_before = (nuls >> 31) & 1;
    }
    return {at, false};
}

using Pass = Found (*)(const unsigned char*, std::size_t, std::size_t, const Needle&, std::uint32_t&);

// Whether the processor and the system run AVX2 (and POPCNT), asked of the
// processor itself: the compiler's own check would add an initialiser that runs
// as the library is loaded.
[[maybe_unused]] bool runs_avx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX) || !(c & bit_POPCNT)) return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0x6) != 0x6) return false;  // the system keeps the vector registers whole
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

// The widest pass this processor runs for `through`, chosen once. The tests
// build the 16-byte passes alone too, as a processor without AVX2 runs them.
Pass widest_pass(Through through) {
#if defined(TROVEX_SCAN_16_BYTES_ONLY)
    static const bool avx2 = false;
#else
    static const bool avx2 = runs_avx2();
#endif
    switch (through) {
        case Through::OutsideAscii: return avx2 ? pass_avx2<Through::OutsideAscii> : pass_sse2<Through::OutsideAscii>;
        case Through::Needle: return avx2 ? pass_avx2<Through::Needle> : pass_sse2<Through::Needle>;
        case Through::NeedleAtStart:
            return avx2 ? pass_avx2<Through::NeedleAtStart> : pass_sse2<Through::NeedleAtStart>;
        case Through::NeedleOrOutsideAscii:
            return avx2 ? pass_avx2<Through::NeedleOrOutsideAscii> : pass_sse2<Through::NeedleOrOutsideAscii>;
        case Through::NeedleAtStartOrOutsideAscii: break;
    }
    return avx2 ? pass_avx2<Through::NeedleAtStartOrOutsideAscii> : pass_sse2<Through::NeedleAtStartOrOutsideAscii>;
}
#endif

}  // namespace

unsigned needle_rarity(std::string_view needle) {
    unsigned sum = 0;
    for (const char byte : needle) sum += rarity(static_cast<unsigned char>(byte));
    return sum;
}

NameScan::NameScan(std::string_view names, std::string_view needle, bool caseless, bool outside_ascii)
    : names_(names) {
    if (needle.empty()) return;
    through_ = outside_ascii ? Through::NeedleOrOutsideAscii : Through::Needle;
    first_ = static_cast<unsigned char>(needle[0]);
    first_case_ = case_bit(first_, caseless);
    // Without a later byte the first stands in for it.
    rare_ = first_;
    for (std::size_t at = 1; at < needle.size(); ++at) {
        const auto byte = static_cast<unsigned char>(needle[at]);
        // Of bytes alike in rarity the furthest, which fewer names hold by chance.
        if (rare_at_ == 0 || rarity(byte) >= rarity(rare_)) {
            rare_ = byte;
            rare_at_ = at;
        }
    }
    rare_case_ = case_bit(rare_, caseless);
}

void NameScan::only_name_starts() {
    if (through_ == Through::Needle) through_ = Through::NeedleAtStart;
    if (through_ == Through::NeedleOrOutsideAscii) through_ = Through::NeedleAtStartOrOutsideAscii;
}

// Whether the byte at `at` is let through.
bool NameScan::lets_through(std::size_t at) const {
    const auto byte = static_cast<unsigned char>(names_[at]);
    if (byte >= 0x80 && lets_outside_ascii(through_)) return true;
    if (through_ == Through::OutsideAscii) return false;
    if ((byte | first_case_) != first_ || at + rare_at_ >= names_.size()) return false;
    if (at_starts(through_) && at > 0 && names_[at - 1] != '\0') return false;
    return (static_cast<unsigned char>(names_[at + rare_at_]) | rare_case_) == rare_;
}

std::optional<NameScan::Candidate> NameScan::candidate_at(std::size_t at, std::uint32_t number) {
    // The scan goes on after the name's NUL.
    const void* nul = std::memchr(names_.data() + at, '\0', names_.size() - at);
    const std::size_t end =
        nul == nullptr ? names_.size() : static_cast<std::size_t>(static_cast<const char*>(nul) - names_.data());
    at_ = std::min(end + 1, names_.size());
    number_ = number + 1;
    return Candidate{number, at, end};
}

std::optional<NameScan::Candidate> NameScan::next() {
    std::uint32_t number = number_;
    std::size_t from = at_;
#if defined(__x86_64__)
    // The pass for names' starts looks at the byte before each.
    if (at_starts(through_) && from == 0 && !names_.empty()) {
        if (lets_through(0)) return candidate_at(0, number);
        if (names_[0] == '\0') ++number;
        from = 1;
    }
    const Needle needle{first_, rare_, first_case_, rare_case_, rare_at_};
    const Found found =
        widest_pass(through_)(reinterpret_cast<const unsigned char*>(names_.data()), names_.size(), from, needle, number);
    if (found.through) return candidate_at(found.at, number);
    from = found.at;
#endif
    for (std::size_t at = from; at < names_.size(); ++at) {
        if (lets_through(at)) return candidate_at(at, number);
        if (names_[at] == '\0') ++number;
    }
    at_ = names_.size();
    number_ = number;
    return std::nullopt;
}

}  // namespace trovex::finding
