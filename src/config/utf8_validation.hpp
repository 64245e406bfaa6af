// UTF-8 as the configuration file must hold it: shortest forms only, no
// surrogate halves, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trovex::config_detail {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when
// none starts there.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at);

// Whether all of `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of the Unicode scalar value `code`.
void append_utf8(std::string& out, char32_t code);

}  // namespace trovex::config_detail
