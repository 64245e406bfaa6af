/*
 * Turns text into its escaped form one step at a time: decode the front, append what the style
 * asks for, drop the bytes just handled. A well-formed character goes to the style's escape
 * function, whose answer picks the way it is written; an ill-formed run is written by the style's
 * fixed choice instead. Output is only ever appended, so callers can put quotes around it
 * themselves.
 */
#include "common/escaping.hpp"

#include "common/common.hpp"

namespace trovex::escaping {
namespace {

constexpr char LOWER_HEX[] = "0123456789abcdef";
constexpr char UPPER_HEX[] = "0123456789ABCDEF";

// The unsigned cast keeps the digit index within 0 to 15; a negative char shifted right would
// index before the table.
void append_hex_bytes(std::string& out, std::string_view bytes, const char* digits) {
    for (const char character : bytes) {
        const auto byte = static_cast<std::uint8_t>(character);
        out.push_back('\\');
        out.push_back('x');
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
}

void append_code_point_escape(std::string& out, char32_t code_point) {
    out.append("\\u{");
    int shift = 20;
    while (shift > 0 && (code_point >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out.push_back(LOWER_HEX[(code_point >> shift) & 0x0F]);
    out.push_back('}');
}

void append_ill_formed(std::string& out, std::string_view bytes, IllFormed written) {
    switch (written) {
        case IllFormed::Unchanged: out.append(bytes); break;
        case IllFormed::UpperHex: append_hex_bytes(out, bytes, UPPER_HEX); break;
        case IllFormed::LowerHex: append_hex_bytes(out, bytes, LOWER_HEX); break;
        // One U+FFFD stands for the whole run, whereas the hexadecimal forms write an escape per
        // byte.
        case IllFormed::Replaced: utf8::append_code_point(out, U'\uFFFD'); break;
    }
}

void append_character(std::string& out, std::string_view bytes, char32_t code_point, Escape escape) {
    switch (escape.written) {
        case Written::Unchanged: out.append(bytes); break;
        case Written::Letter:
            out.push_back('\\');
            out.push_back(escape.letter);
            break;
        case Written::CodePoint: append_code_point_escape(out, code_point); break;
        case Written::Bytes: append_hex_bytes(out, bytes, LOWER_HEX); break;
    }
}

}  // namespace

void append_escaped(std::string& out, std::string_view text, const Style& style) {
    while (!text.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(text);
        const std::string_view bytes = text.substr(0, decoded.length);
        if (decoded.well_formed) {
            append_character(out, bytes, decoded.code_point, style.escape(decoded.code_point));
        } else {
            append_ill_formed(out, bytes, style.ill_formed);
        }
        // The length is at least 1 even for ill-formed input, so the loop always ends.
        text.remove_prefix(decoded.length);
    }
}

bool is_printable_utf8(std::string_view text) {
    while (!text.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(text);
        if (!decoded.well_formed || is_control(decoded.code_point)) return false;
        text.remove_prefix(decoded.length);
    }
    return true;
}

}  // namespace trovex::escaping
