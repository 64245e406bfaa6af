// Helpers that several modules share: UTF-8, the text of a system error, and
// the joining of the plugin's file names to its configuration directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decoding and encoding UTF-8 by the Unicode standard's definition of a
// well-formed sequence: no overlong forms, no surrogates, nothing above U+10FFFF.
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

namespace trovex {

// Joins `name` to `directory` as the plugin does for its files: an absolute
// `name` stands alone; otherwise one "/" goes between the two, unless
// `directory` is empty or already ends with "/".
std::string join_path(std::string_view directory, std::string_view name);

// The C library's description of the error number `code`, valid UTF-8.
std::string c_library_description(int code);

// A system error as the log shows it: the C library's description of the error
// number (invalid UTF-8 replaced), then " (os error N)"; a part for emit_event.
struct SystemErrorText {
    int error_number;
    void append_to(std::string& out) const;
};

// The same text, as a string.
std::string system_error_text(int error_number);

}  // namespace trovex
