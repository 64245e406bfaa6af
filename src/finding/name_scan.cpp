#include "finding/name_scan.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex::finding {
namespace {

constexpr std::size_t BLOCK = 16;

bool is_lower_letter(unsigned char byte) { return byte >= 'a' && byte <= 'z'; }

unsigned char case_bit(unsigned char byte, bool caseless) { return caseless && is_lower_letter(byte) ? 0x20 : 0; }

unsigned bits_below(unsigned mask, unsigned bit) { return static_cast<unsigned>(__builtin_popcount(mask & ((1u << bit) - 1))); }

}  // namespace

NameScan::NameScan(std::string_view names, std::string_view needle, bool caseless)
    : names_(names), needle_size_(needle.size()) {
    if (!needle.empty()) {
        first_ = static_cast<unsigned char>(needle[0]);
        first_case_ = case_bit(first_, caseless);
    }
    if (needle.size() > 1) {
        second_ = static_cast<unsigned char>(needle[1]);
        second_case_ = case_bit(second_, caseless);
    }
}

// Whether the byte at `at` is outside ASCII or may begin the needle.
bool NameScan::lets_through(std::size_t at) const {
    const auto byte = static_cast<unsigned char>(names_[at]);
    if (byte >= 0x80) return true;
    if (needle_size_ == 0 || (byte | first_case_) != first_) return false;
    if (needle_size_ == 1) return true;
    if (at + 1 >= names_.size()) return false;
    return (static_cast<unsigned char>(names_[at + 1]) | second_case_) == second_;
}

std::optional<NameScan::Candidate> NameScan::candidate_at(std::size_t at, std::uint32_t number) {
    // The scan goes on after the name's NUL.
    const void* nul = std::memchr(names_.data() + at, '\0', names_.size() - at);
    at_ = nul == nullptr ? names_.size() : static_cast<std::size_t>(static_cast<const char*>(nul) - names_.data()) + 1;
    number_ = number + 1;
    return Candidate{number, at};
}

std::optional<NameScan::Candidate> NameScan::next() {
    std::uint32_t number = number_;
#if defined(__SSE2__)
    const auto* bytes = reinterpret_cast<const unsigned char*>(names_.data());
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_set1_epi8(static_cast<char>(first_));
    const __m128i second = _mm_set1_epi8(static_cast<char>(second_));
    const __m128i first_case = _mm_set1_epi8(static_cast<char>(first_case_));
    const __m128i second_case = _mm_set1_epi8(static_cast<char>(second_case_));
    const bool has_first = needle_size_ > 0;
    const bool has_second = needle_size_ > 1;
    // Each block adds its NULs, as bytes of -1, to `counted`, which is summed
    // before it could overflow and when a name is let through.
    __m128i counted = zero;
    unsigned blocks_counted = 0;
    const auto sum_counted = [&] {
        const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, counted), zero);
        number += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
        counted = zero;
        blocks_counted = 0;
    };
    std::size_t at = at_;
    // A block and the byte after it must lie inside.
    while (at + BLOCK < names_.size()) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i nuls = _mm_cmpeq_epi8(block, zero);
        unsigned through = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (has_first) {
            __m128i begins = _mm_cmpeq_epi8(_mm_or_si128(block, first_case), first);
            if (has_second) {
                const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
                begins = _mm_and_si128(begins, _mm_cmpeq_epi8(_mm_or_si128(after, second_case), second));
            }
            through |= static_cast<unsigned>(_mm_movemask_epi8(begins));
        }
        if (through != 0) {
            sum_counted();
            const auto bit = static_cast<unsigned>(__builtin_ctz(through));
            return candidate_at(at + bit, number + bits_below(static_cast<unsigned>(_mm_movemask_epi8(nuls)), bit));
        }
        counted = _mm_add_epi8(counted, nuls);
        if (++blocks_counted == 255) sum_counted();
        at += BLOCK;
    }
    sum_counted();
    at_ = at;
#endif
    for (std::size_t at = at_; at < names_.size(); ++at) {
        if (lets_through(at)) return candidate_at(at, number);
        if (names_[at] == '\0') ++number;
    }
    at_ = names_.size();
    number_ = number;
    return std::nullopt;
}

}  // namespace trovex::finding
