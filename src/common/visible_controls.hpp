// The form in which a result shows a text from outside, such as a file's name:
// as it is, but with every character that could break its line or reorder what
// the user reads written out, so that no name can pass for another.
#pragma once

#include <string>
#include <string_view>

namespace trovex {

// `text` with its C0 and C1 control characters, the line and paragraph
// separators and the bidirectional formatting characters (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069) escaped as the log escapes them
// (\0, \t, \n, \r, else \u{...}), and each ill-formed UTF-8 sequence replaced by
// U+FFFD. Every other character stays as it is, the backslash included.
std::string with_controls_visible(std::string_view text);

}  // namespace trovex
