/*
 * Decodes and encodes UTF-8 by hand. decode_first does the real work: it classifies the lead byte,
 * then checks and gathers the continuation bytes, and reports how many bytes it took whether or
 * not they were well formed. The validating and replacing loops advance by that length, so they
 * agree on where each character or ill-formed run ends.
 */
#include "common/common.hpp"

#include <cstdint>

namespace trovex::utf8 {
namespace {

// The bounds that the byte after a lead byte must lie in; later continuation
// bytes are always 0x80 to 0xBF. These bounds exclude overlong forms,
// surrogates and code points above U+10FFFF.
struct LeadByte {
    std::size_t length;  // 0 when the byte cannot begin a sequence
    std::uint8_t second_low;
    std::uint8_t second_high;
};

// The tests run in ascending order, and 0xE0, 0xED and 0xF0 must come before the wider ranges
// after them. Bytes 0x80 to 0xBF are continuations, and 0xC0 and 0xC1 could only begin overlong
// forms. After 0xE0 a second byte below 0xA0 would be overlong, after 0xED one above 0x9F would
// give a surrogate, and after 0xF4 one above 0x8F would pass U+10FFFF.
LeadByte classify_lead(std::uint8_t byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte < 0xC2) return {0, 0, 0};
    if (byte < 0xE0) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte < 0xF0) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte < 0xF4) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// Indexed by sequence length: the bits of the lead byte that belong to the code point.
constexpr std::uint8_t LEAD_PAYLOAD_MASK[] = {0, 0x7F, 0x1F, 0x0F, 0x07};

}  // namespace

Decoded decode_first(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    const LeadByte kind = classify_lead(lead);
    if (kind.length == 0) return {0, 1, false};
    // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC, six bits per continuation byte.
    char32_t code_point = lead & LEAD_PAYLOAD_MASK[kind.length];
    for (std::size_t index = 1; index < kind.length; ++index) {
        if (index >= bytes.size()) return {0, index, false};
        const auto byte = static_cast<std::uint8_t>(bytes[index]);
        const std::uint8_t low = index == 1 ? kind.second_low : 0x80;
        const std::uint8_t high = index == 1 ? kind.second_high : 0xBF;
        // The offending byte is not consumed, as it may begin a character: for E2 41 the length is
        // 1, and the next call decodes the 41 as "A".
        if (byte < low || byte > high) return {0, index, false};
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    return {code_point, kind.length, true};
}

bool is_valid(std::string_view bytes) {
    while (!bytes.empty()) {
        // A shortcut for ASCII; decode_first would accept the same byte.
        if (static_cast<std::uint8_t>(bytes[0]) < 0x80) {
            bytes.remove_prefix(1);
            continue;
        }
        const Decoded decoded = decode_first(bytes);
        if (!decoded.well_formed) return false;
        bytes.remove_prefix(decoded.length);
    }
    return true;
}

// Does not check for surrogates or values above U+10FFFF. As an example, U+00E9 takes the two-byte
// branch and gives C3 A9.
void append_code_point(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

void append_replacing_invalid(std::string& out, std::string_view bytes) {
    while (!bytes.empty()) {
        const Decoded decoded = decode_first(bytes);
        if (decoded.well_formed) {
            out.append(bytes.substr(0, decoded.length));
        } else {
            append_code_point(out, U'\uFFFD');
        }
        bytes.remove_prefix(decoded.length);
    }
}

}  // namespace trovex::utf8
