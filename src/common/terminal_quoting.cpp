/*
 * Builds the printed forms from styles for the shared escaping walk, plus a separate path for
 * shell words. The four styles differ in which characters count as controls and in whether
 * ill-formed bytes are escaped or passed through. shell_word picks the plainest form that still
 * holds the text, and shell_command joins its results.
 */
#include "common/terminal_quoting.hpp"

#include "common/escaping.hpp"

namespace trovex {
namespace {

using escaping::Escape;
using escaping::IllFormed;
using escaping::letter;
using escaping::Written;

// Narrower than escaping::is_control: U+0080 to U+009F are left out, so the two styles that use
// this write them unchanged.
constexpr bool is_ascii_control(char32_t code_point) { return code_point < 0x20 || code_point == 0x7F; }

Escape terminal_escape(char32_t code_point) {
    switch (code_point) {
        case U'"':
        case U'\\': return letter(static_cast<char>(code_point));
        case U'\t': return letter('t');
        case U'\n': return letter('n');
        case U'\r': return letter('r');
        default: return escaping::is_control(code_point) ? Escape{Written::CodePoint} : Escape{};
    }
}

// Inside $'...' a shell turns \xnn back into the byte, so a control character
// goes byte by byte.
Escape dollar_quote_escape(char32_t code_point) {
    // Only these two characters are special inside $'...'; a double quote stays bare. A tab
    // becomes \x09, and U+0085 becomes \xc2\x85.
    if (code_point == U'\'' || code_point == U'\\') return letter(static_cast<char>(code_point));
    return escaping::is_control(code_point) ? Escape{Written::Bytes} : Escape{};
}

Escape notation_escape(char32_t code_point) {
    switch (code_point) {
        case U'"':
        case U'\\': return letter(static_cast<char>(code_point));
        case U'\n': return letter('n');
        case U'\r': return letter('r');
        case U'\t': return letter('t');
        case U'\0': return letter('0');
        default: return is_ascii_control(code_point) ? Escape{Written::CodePoint} : Escape{};
    }
}

// Line feed and tab get no letters here: they become \x0a and \x09.
Escape keeping_bytes_escape(char32_t code_point) {
    if (code_point == U'"' || code_point == U'\\') return letter(static_cast<char>(code_point));
    return is_ascii_control(code_point) ? Escape{Written::Bytes} : Escape{};
}

constexpr escaping::Style TERMINAL{terminal_escape, IllFormed::LowerHex};
constexpr escaping::Style DOLLAR_QUOTE{dollar_quote_escape, IllFormed::LowerHex};
constexpr escaping::Style NOTATION{notation_escape, IllFormed::Unchanged};
constexpr escaping::Style KEEPING_BYTES{keeping_bytes_escape, IllFormed::Unchanged};

std::string enclosed(std::string_view opening, std::string_view text, const escaping::Style& style,
                     std::string_view closing) {
    std::string out(opening);
    out.reserve(opening.size() + text.size() + closing.size());
    escaping::append_escaped(out, text, style);
    out.append(closing);
    return out;
}

// Characters a shell takes literally in a bare word.
bool is_bare_in_shell(char character) {
    const auto byte = static_cast<unsigned char>(character);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
    // Bytes from 0x80 up belong to whole characters, because shell_word has already turned away
    // text that is not valid UTF-8.
    return std::string_view("_@%+=:,./-").find(character) != std::string_view::npos || byte >= 0x80;
}

std::string single_quoted(std::string_view text) {
    std::string out = "'";
    for (const char character : text) {
        if (character == '\'') {
            // Nothing can be escaped inside single quotes, so this closes them, adds an escaped
            // quote and opens them again: it's becomes 'it'\''s'.
            out.append("'\\''");
        } else {
            out.push_back(character);
        }
    }
    out.push_back('\'');
    return out;
}

}  // namespace

std::string terminal_quoted(std::string_view text) { return enclosed("\"", text, TERMINAL, "\""); }

std::string printable(std::string_view text) {
    return escaping::is_printable_utf8(text) ? std::string(text) : terminal_quoted(text);
}

std::string shell_word(std::string_view text) {
    // Tested first, because single quotes would let a line feed through and split the line.
    if (!escaping::is_printable_utf8(text)) return enclosed("$'", text, DOLLAR_QUOTE, "'");
    // An empty word must be quoted as '', or it would vanish from the command line.
    bool bare = !text.empty();
    for (const char character : text) bare = bare && is_bare_in_shell(character);
    return bare ? std::string(text) : single_quoted(text);
}

std::string shell_command(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        // An empty result reliably means the first word, since shell_word returns at least the two
        // quotes.
        if (!out.empty()) out.push_back(' ');
        out.append(shell_word(word));
    }
    return out;
}

std::string quoted_in_notation(std::string_view text) { return enclosed("\"", text, NOTATION, "\""); }

std::string quoted_keeping_bytes(std::string_view text) { return enclosed("\"", text, KEEPING_BYTES, "\""); }

}  // namespace trovex
