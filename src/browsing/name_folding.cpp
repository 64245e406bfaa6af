/*
 * Folds the case of UTF-8 names as a stream of bytes, and compares, matches and keys names by that
 * stream. FoldedBytes decodes one character at a time, has fold_code_point map it, and hands out
 * the encoded result byte by byte. Comparisons and prefix tests pull from it directly, so they
 * stop at the first difference without building a folded string. fold_key takes only the first
 * bytes, with a shortcut for names that begin with ASCII.
 */
#include "browsing/name_folding.hpp"

#include <algorithm>
#include <cstring>

#include "browsing/case_tables.hpp"
#include "common/common.hpp"

namespace trovex::browsing {
namespace {

char32_t fold_code_point(char32_t code_point) {
    if (code_point < 0x80) return code_point >= 'A' && code_point <= 'Z' ? code_point + 32 : code_point;
    const auto runs = unicode::SIMPLE_FOLDING;
    // Finds the first run that starts after the code point; the one before it is the only run that
    // can hold it. In a run from 0x100 with stride 2 and offset 1, 0x102 becomes 0x103, while
    // 0x101 is off the stride and stays.
    const auto after = std::upper_bound(
        runs.begin(), runs.end(), code_point,
        [](char32_t value, const unicode::FoldingRun& run) { return value < run.first; });
    if (after == runs.begin()) return code_point;
    const unicode::FoldingRun& run = *(after - 1);
    if (code_point > run.last || (code_point - run.first) % run.stride != 0) return code_point;
    return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + run.offset);
}

// The bytes of a name's folded form, one at a time, folded as they are reached.
class FoldedBytes {
public:
    // Only a view is kept, so the text must outlive this object.
    explicit FoldedBytes(std::string_view text) : text_(text) {}

    // The next byte, or -1 at the end.
    int next() {
        if (pending_at_ < pending_.size()) return static_cast<unsigned char>(pending_[pending_at_++]);
        if (text_.empty()) return -1;
        const auto byte = static_cast<unsigned char>(text_.front());
        if (byte < 0x80) {
            text_.remove_prefix(1);
            return byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
        }
        const utf8::Decoded decoded = utf8::decode_first(text_);
        pending_.clear();
        pending_at_ = 0;
        if (decoded.well_formed) {
            utf8::append_code_point(pending_, fold_code_point(decoded.code_point));
        } else {
            // Malformed bytes pass through unchanged, so names that are not valid UTF-8 can still
            // be compared and matched.
            pending_.assign(text_.substr(0, decoded.length));
        }
        text_.remove_prefix(decoded.length);
        return static_cast<unsigned char>(pending_[pending_at_++]);
    }

private:
    std::string_view text_;
    std::string pending_;  // short: the encoding of one character
    std::size_t pending_at_ = 0;
};

// Eight bytes read as a big-endian number, so that numbers compare as the bytes.
std::uint64_t big_endian(const unsigned char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    // Swapping a little-endian load puts the first byte in the most significant place, where it
    // decides a comparison first.
    return __builtin_bswap64(value);
}

// The ASCII capitals among eight bytes turned to small letters, all at once.
std::uint64_t ascii_lower(std::uint64_t bytes) {
    constexpr std::uint64_t ONES = 0x0101010101010101;
    // Needs all eight bytes below 0x80, or a sum would carry into its neighbour. 'A' (0x41) plus
    // 0x3F gives 0x80 and sets the high bit. In the next sum 'Z' (0x5A) plus 0x25 gives 0x7F and
    // leaves it clear, while '[' reaches 0x80.
    const std::uint64_t above_at = bytes + ONES * (0x80 - 'A');        // high bit set from 'A' on
    const std::uint64_t above_z = bytes + ONES * (0x80 - ('Z' + 1));   // high bit set from '[' on
    const std::uint64_t capitals = (above_at & ~above_z) & (ONES * 0x80);
    return bytes | (capitals >> 2);  // 0x20, the difference between the cases
}

}  // namespace

FoldKey fold_key(std::string_view name) {
    // Most names begin with ASCII, which folds byte by byte.
    unsigned char start[FOLD_KEY_BYTES] = {};
    const std::size_t taken = std::min(name.size(), FOLD_KEY_BYTES);
    std::memcpy(start, name.data(), taken);
    const std::uint64_t high = big_endian(start);
    const std::uint64_t low = big_endian(start + 8);
    // Zero padding passes this test and is left as it is by ascii_lower, so short ASCII names take
    // this way too.
    if (((high | low) & 0x8080808080808080) == 0) return {ascii_lower(high), ascii_lower(low)};

    FoldKey key;
    // Starts again from the whole name, because a folded character may take a different number of
    // bytes than the original.
    FoldedBytes bytes(name);
    for (std::size_t k = 0; k < FOLD_KEY_BYTES; ++k) {
        const int byte = bytes.next();
        const std::uint64_t value = byte < 0 ? 0 : static_cast<std::uint64_t>(byte);
        std::uint64_t& half = k < 8 ? key.high : key.low;
        // Each half shifts up as a byte arrives, so the earliest ends on top; past the end, zeros
        // fill the rest as in the ASCII case.
        half = (half << 8) | value;
    }
    return key;
}

std::string folded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    FoldedBytes bytes(text);
    for (int byte = bytes.next(); byte >= 0; byte = bytes.next()) out.push_back(static_cast<char>(byte));
    return out;
}

// The prefix must be folded already, as only the name is folded here. A name that ends early
// yields -1, which equals no byte; an empty prefix matches every name.
bool folded_starts_with(std::string_view name, std::string_view folded_prefix) {
    FoldedBytes bytes(name);
    for (const char expected : folded_prefix)
        if (bytes.next() != static_cast<unsigned char>(expected)) return false;
    return true;
}

std::strong_ordering compare_folded(std::string_view left, std::string_view right) {
    FoldedBytes left_bytes(left);
    FoldedBytes right_bytes(right);
    for (;;) {
        const int a = left_bytes.next();
        const int b = right_bytes.next();
        // The -1 at an end sorts a name before any longer one that continues it; equal values
        // below 0 mean both ended together, which gives equality.
        if (a != b || a < 0) return a <=> b;
    }
}

bool has_upper_case(std::string_view text) {
    while (!text.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(text);
        text.remove_prefix(decoded.length);
        if (!decoded.well_formed || fold_code_point(decoded.code_point) == decoded.code_point) continue;
        const char32_t code_point = decoded.code_point;
        const auto ranges = unicode::LOWER_CASE_FOLDING;
        const auto after = std::upper_bound(
            ranges.begin(), ranges.end(), code_point,
            [](char32_t value, const unicode::CaseRange& range) { return value < range.first; });
        // Being changed by folding is not enough: a character inside one of these ranges is
        // lower-case already, like the final sigma, and the loop goes on.
        if (after == ranges.begin() || code_point > (after - 1)->last) return true;
    }
    return false;
}

}  // namespace trovex::browsing
