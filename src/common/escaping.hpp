// The one walk over a text that every quoted form shares: each well-formed
// UTF-8 character and each ill-formed byte is written as the form's style says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trovex::escaping {

// How a style writes one well-formed character.
enum class Written : std::uint8_t {
    Unchanged,
    Letter,     // a backslash and the escape's letter, such as \n
    CodePoint,  // \u{...} with the code point in lowercase hexadecimal, no leading zeros
    Bytes,      // each byte of the character's UTF-8 form as \xnn, lowercase
};

struct Escape {
    Written written = Written::Unchanged;
    char letter = 0;  // for Written::Letter
};

// The escape that writes a backslash and `escape_letter`.
constexpr Escape letter(char escape_letter) { return {Written::Letter, escape_letter}; }

// The two-character escapes of the character-wise forms: \0, \t, \n and \r;
// Unchanged for every other character.
constexpr Escape short_escape(char32_t code_point) {
    switch (code_point) {
        case U'\0': return letter('0');
        case U'\t': return letter('t');
        case U'\n': return letter('n');
        case U'\r': return letter('r');
        default: return {};
    }
}

// How a style writes each byte that is not part of a well-formed character.
enum class IllFormed : std::uint8_t {
    Unchanged,
    UpperHex,  // \xNN
    LowerHex,  // \xnn
    Replaced,  // U+FFFD for each maximal ill-formed subpart
};

struct Style {
    Escape (*escape)(char32_t code_point);
    IllFormed ill_formed;
};

// Appends `text` written in `style`, without any surrounding quotes.
void append_escaped(std::string& out, std::string_view text, const Style& style);

// Whether `text` is UTF-8 without control characters, so that it can be shown
// as it is.
bool is_printable_utf8(std::string_view text);

// Whether `code_point` is of general category Cc: U+0000 to U+001F, U+007F to U+009F.
constexpr bool is_control(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

}  // namespace trovex::escaping
