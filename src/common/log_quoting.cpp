/*
 * Defines each log form as a style, a pair of an escape function and a way to write ill-formed
 * bytes, and runs the shared walk in append_escaped with it. The parts hold only views, so the
 * text they refer to must live until append_to has run.
 */
#include "common/log_quoting.hpp"

#include "common/character_properties.hpp"
#include "common/escaping.hpp"

namespace trovex {
namespace {

using escaping::Escape;
using escaping::IllFormed;
using escaping::letter;
using escaping::short_escape;
using escaping::Written;

Escape quoted_text_escape(char32_t code_point) {
    if (code_point == U'\\' || code_point == U'"') return letter(static_cast<char>(code_point));
    if (const Escape escape = short_escape(code_point); escape.written != Written::Unchanged) return escape;
    if (unicode::is_escaped_when_quoted(code_point)) return {Written::CodePoint};
    return {};
}

// Everything but the single quote is delegated, so a change to quoted_text_escape changes this
// form too.
Escape quoted_lossy_escape(char32_t code_point) {
    if (code_point == U'\'') return letter('\'');
    return quoted_text_escape(code_point);
}

// Backslashes stay as they are, so a line feed and a literal backslash followed by n look the same
// in the output.
Escape control_escape(char32_t code_point) {
    if (const Escape escape = short_escape(code_point); escape.written != Written::Unchanged) return escape;
    if (escaping::is_control(code_point)) return {Written::CodePoint};
    return {};
}

// NUL has no short form here and becomes \x00. A character outside ASCII is written by its UTF-8
// bytes, so U+00E9 becomes \xc3\xa9.
Escape byte_escape(char32_t code_point) {
    switch (code_point) {
        case U'\t': return letter('t');
        case U'\n': return letter('n');
        case U'\r': return letter('r');
        case U'\\':
        case U'\'':
        case U'"': return letter(static_cast<char>(code_point));
        default: return code_point >= 0x20 && code_point <= 0x7E ? Escape{} : Escape{Written::Bytes};
    }
}

constexpr escaping::Style QUOTED_TEXT{quoted_text_escape, IllFormed::UpperHex};
constexpr escaping::Style QUOTED_LOSSY{quoted_lossy_escape, IllFormed::UpperHex};
constexpr escaping::Style CONTROLS_ESCAPED{control_escape, IllFormed::UpperHex};
constexpr escaping::Style QUOTED_BYTES{byte_escape, IllFormed::LowerHex};

void append_quoted(std::string& out, std::string_view text, const escaping::Style& style) {
    // Room for the text and two quotes; escapes may still make the string grow.
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    escaping::append_escaped(out, text, style);
    out.push_back('"');
}

constexpr std::string_view WORD_WITH_NUL = "<string-with-nul>";

}  // namespace

void QuotedText::append_to(std::string& out) const { append_quoted(out, text, QUOTED_TEXT); }

void QuotedLossy::append_to(std::string& out) const { append_quoted(out, value, QUOTED_LOSSY); }

void ControlsEscaped::append_to(std::string& out) const {
    out.reserve(out.size() + text.size());
    escaping::append_escaped(out, text, CONTROLS_ESCAPED);
}

void QuotedBytes::append_to(std::string& out) const { append_quoted(out, word, QUOTED_BYTES); }

void CommandLine::append_to(std::string& out) const {
    bool first = true;
    for (const std::string_view word : words) {
        if (!first) out.push_back(' ');
        first = false;
        // The marker replaces the whole word, not just the NUL, and is quoted like any other word.
        const bool has_nul = word.find('\0') != std::string_view::npos;
        QuotedBytes{has_nul ? WORD_WITH_NUL : word}.append_to(out);
    }
}

}  // namespace trovex
