/*
 * Checks whether text is well-formed UTF-8 and encodes code points as UTF-8. The check moves from
 * one sequence to the next: the lead byte sets the length and the range of the second byte, and
 * later bytes need only be continuation bytes. A length of 0 means that no valid sequence starts
 * there, which ends the check. The encoder stands apart and does not test the code it is given.
 */
#include "config/utf8_validation.hpp"

#include <string>

namespace trovex::config_detail {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The range the second byte of a sequence must lie in; the narrower ranges after
// E0, ED, F0 and F4 rule out overlong forms, surrogates and codes above U+10FFFF.
struct SecondByteRange {
    unsigned char low;
    unsigned char high;
};

SecondByteRange second_byte_range(unsigned char lead) {
    switch (lead) {
        case 0xE0: return {0xA0, 0xBF};
        // ED A0 80 would be U+D800, the first surrogate, so 9F is the last second byte allowed.
        case 0xED: return {0x80, 0x9F};
        case 0xF0: return {0x90, 0xBF};
        case 0xF4: return {0x80, 0x8F};
        default: return {0x80, 0xBF};
    }
}

std::size_t declared_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;  // a continuation byte, an overlong lead (C0, C1) or beyond F4
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = declared_length(lead);
    if (length <= 1) return length;
    // A sequence cut off by the end of the text is refused before its later bytes are read. The
    // subtraction cannot wrap, because `at` is below the size.
    if (text.size() - at < length) return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const SecondByteRange range = second_byte_range(lead);
    if (second < range.low || second > range.high) return 0;
    for (std::size_t index = 2; index < length; ++index) {
        if (!is_continuation(static_cast<unsigned char>(text[at + index]))) return 0;
    }
    return length;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;  // the common case, without the call
            continue;
        }
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The lead byte takes the top bits and each later byte six more. U+00E9 gives 0xC0 | 3 = C3, then
// 0x80 | 0x29 = A9. The caller must pass a scalar value: a surrogate would be encoded like any
// other code.
void append_utf8(std::string& out, char32_t code) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (code < 0x80) {
        out.push_back(byte(code));
    } else if (code < 0x800) {
        out.push_back(byte(0xC0 | (code >> 6)));
        out.push_back(byte(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(byte(0xE0 | (code >> 12)));
        out.push_back(byte(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (code & 0x3F)));
    } else {
        out.push_back(byte(0xF0 | (code >> 18)));
        out.push_back(byte(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(byte(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (code & 0x3F)));
    }
}

}  // namespace trovex::config_detail
