/*
 * Renders text in double quotes for the log, appending to the caller's string. QuotedText and
 * QuotedLossy share a loop that decodes UTF-8 and differ only in whether a single quote is
 * escaped. QuotedBytes looks at single bytes instead, so its output is pure ASCII, and CommandLine
 * joins words in that form with spaces.
 */
#include "selection/quoted_forms.hpp"

#include <cstdint>

#include "selection/character_properties.hpp"
#include "common/common.hpp"

namespace trovex {
namespace {

constexpr char LOWER_HEX[] = "0123456789abcdef";
constexpr char UPPER_HEX[] = "0123456789ABCDEF";

void append_hex_byte(std::string& out, std::uint8_t byte, const char* digits) {
    out.push_back('\\');
    out.push_back('x');
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

void append_unicode_escape(std::string& out, char32_t code_point) {
    out.append("\\u{");
    int shift = 20;
    while (shift > 0 && (code_point >> shift) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out.push_back(LOWER_HEX[(code_point >> shift) & 0x0F]);
    out.push_back('}');
}

// The two-character escape of `code_point`, or 0 when it has none.
char short_escape(char32_t code_point, bool escape_single_quote) {
    switch (code_point) {
        // The digit character, not the value 0, which tells the caller that there is no short
        // escape.
        case U'\0': return '0';
        case U'\t': return 't';
        case U'\n': return 'n';
        case U'\r': return 'r';
        case U'\\': return '\\';
        case U'"': return '"';
        case U'\'': return escape_single_quote ? '\'' : 0;
        default: return 0;
    }
}

// The shared body of the two character-wise forms.
void append_quoted_characters(std::string& out, std::string_view text, bool escape_single_quote) {
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    while (!text.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(text);
        if (!decoded.well_formed) {
            // Malformed bytes are kept visible one by one, in upper case: 0xFF becomes \xFF.
            for (std::size_t index = 0; index < decoded.length; ++index) {
                append_hex_byte(out, static_cast<std::uint8_t>(text[index]), UPPER_HEX);
            }
        } else if (const char escape = short_escape(decoded.code_point, escape_single_quote); escape != 0) {
            out.push_back('\\');
            out.push_back(escape);
        } else if (unicode::is_escaped_when_quoted(decoded.code_point)) {
            append_unicode_escape(out, decoded.code_point);
        } else {
            out.append(text.substr(0, decoded.length));
        }
        // The loop relies on a decoded length of at least 1, for malformed input too; a length of
        // 0 would never end it.
        text.remove_prefix(decoded.length);
    }
    out.push_back('"');
}

constexpr std::string_view WORD_WITH_NUL = "<string-with-nul>";

}  // namespace

void QuotedText::append_to(std::string& out) const { append_quoted_characters(out, text, false); }

void QuotedLossy::append_to(std::string& out) const { append_quoted_characters(out, value, true); }

void QuotedBytes::append_to(std::string& out) const {
    out.reserve(out.size() + word.size() + 2);
    out.push_back('"');
    for (const char character : word) {
        const auto byte = static_cast<std::uint8_t>(character);
        switch (byte) {
            case '\t': out.append("\\t"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\\': out.append("\\\\"); break;
            case '\'': out.append("\\'"); break;
            case '"': out.append("\\\""); break;
            default:
                if (byte >= 0x20 && byte <= 0x7E) {
                    out.push_back(character);
                } else {
                    // Multi-byte characters are split into their bytes: U+00E9, stored as C3 A9,
                    // becomes \xc3\xa9.
                    append_hex_byte(out, byte, LOWER_HEX);
                }
        }
    }
    out.push_back('"');
}

void CommandLine::append_to(std::string& out) const {
    bool first = true;
    for (const std::string_view word : words) {
        if (!first) out.push_back(' ');
        first = false;
        // A word with a NUL is replaced whole by the placeholder, so none of its other bytes
        // appear.
        const bool has_nul = word.find('\0') != std::string_view::npos;
        QuotedBytes{has_nul ? WORD_WITH_NUL : word}.append_to(out);
    }
}

}  // namespace trovex
