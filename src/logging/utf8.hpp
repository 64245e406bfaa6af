// Decoding and encoding UTF-8 by the Unicode standard's definition of a
// well-formed sequence: no overlong forms, no surrogates, nothing above U+10FFFF.
// Shared by the log's texts, the configuration reader and the opener.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trovex::utf8 {

// The first character of some bytes, or the ill-formed bytes that stand in its place.
struct Decoded {
    char32_t code_point;  // meaningful only when well formed
    std::size_t length;   // bytes taken, at least 1
    bool well_formed;
};

// Decodes the start of `bytes`, which must not be empty. An ill-formed start
// yields its maximal subpart: the longest prefix of a well-formed sequence that
// is there, or else the one byte.
Decoded decode_first(std::string_view bytes);

// Whether `bytes` is valid UTF-8 throughout.
bool is_valid(std::string_view bytes);

// Appends the UTF-8 encoding of `code_point`, which must be a scalar value.
void append_code_point(std::string& out, char32_t code_point);

// Appends `bytes` with each maximal ill-formed subpart replaced by U+FFFD.
void append_replacing_invalid(std::string& out, std::string_view bytes);

}  // namespace trovex::utf8
