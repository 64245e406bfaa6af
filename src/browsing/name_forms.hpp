// The forms in which entry names and typed fragments are compared: a text's
// canonical decomposition (NFD), and its canonical caseless form,
// NFD(toCasefold(NFD(text))), written so that comparing forms byte by byte
// compares their texts character by character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::browsing {

// In a form each code point is written in UTF-8, but one of canonical combining
// class other than 0 (one that goes on a combining sequence) comes after the byte
// CONTINUING, and each byte of the text that is not UTF-8 after the byte
// NOT_UTF8. Neither byte is ever UTF-8 and CONTINUING is the largest byte, so:
// - a form that begins another at one of its combining sequences' ends is
//   followed there by anything but CONTINUING;
// - forms that begin with one form and go on at such an end sort together, and
//   a shorter combining sequence sorts before a longer one.
inline constexpr char CONTINUING = '\xFF';
inline constexpr char NOT_UTF8 = '\xFE';

// Makes forms, keeping its memory from one text to the next.
class FormWriter {
public:
    // The form of `text`, its canonical decomposition, case-folded when
    // `caseless`; valid until the next call.
    std::string_view form(std::string_view text, bool caseless);

private:
    struct Character {
        char32_t code_point;  // past U+10FFFF: a byte that is not UTF-8
        std::uint8_t combining_class;
    };

    static void order_canonically(std::vector<Character>& characters);
    // `text` into characters_, in canonical decomposition.
    void decompose(std::string_view text);
    // characters_ case-folded, in canonical decomposition again.
    void fold();

    std::vector<Character> characters_;
    std::vector<Character> folded_;
    std::string bytes_;
};

// Whether `form` begins with `prefix`, both forms, at the end of one of
// `form`'s combining sequences: "cafe" does not begin "café" in either of its
// forms, "caf" does. Every form begins with the empty one.
bool begins_with(std::string_view form, std::string_view prefix);

// The first 16 bytes of a name's caseless form, zero-padded, as two big-endian
// numbers: comparing keys compares those bytes.
struct FormKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    auto operator<=>(const FormKey&) const = default;
};

inline constexpr std::size_t FORM_KEY_BYTES = 16;

// The key of `name`, whose form `writer` makes when its beginning is not ASCII.
FormKey caseless_key(std::string_view name, FormWriter& writer);

// Whether `text` holds an upper-case or titlecase letter: one that case
// folding changes, other than the few lower-case letters that it changes too
// (the sharp s, the final sigma, the ligatures...).
bool has_upper_case(std::string_view text);

}  // namespace trovex::browsing
