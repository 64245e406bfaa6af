/*
 * Rewrites a text so that its control, line-separating and bidirectional characters show as
 * escapes. The style object pairs a callback, which picks the form for a code point, with the rule
 * for ill-formed input, and append_escaped applies both.
 */
#include "common/visible_controls.hpp"

#include "common/escaping.hpp"

namespace trovex {
namespace {

using escaping::Escape;
using escaping::Written;

constexpr bool is_line_or_paragraph_separator(char32_t code_point) {
    return code_point == 0x2028 || code_point == 0x2029;
}

constexpr bool is_bidirectional_control(char32_t code_point) {
    return code_point == 0x061C || code_point == 0x200E || code_point == 0x200F ||
           (code_point >= 0x202A && code_point <= 0x202E) || (code_point >= 0x2066 && code_point <= 0x2069);
}

Escape visible_escape(char32_t code_point) {
    // Short forms go first: a line feed is also a control character and would otherwise come out
    // as a code point.
    if (const Escape escape = escaping::short_escape(code_point); escape.written != Written::Unchanged) return escape;
    if (escaping::is_control(code_point) || is_line_or_paragraph_separator(code_point) ||
        is_bidirectional_control(code_point))
        return {Written::CodePoint};
    return {};
}

constexpr escaping::Style VISIBLE_CONTROLS{visible_escape, escaping::IllFormed::Replaced};

}  // namespace

std::string with_controls_visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    escaping::append_escaped(out, text, VISIBLE_CONTROLS);
    return out;
}

}  // namespace trovex
