// Strings in both forms, their escapes, and character values.
#include <string>

#include "config/notation_parts.hpp"
#include "common/common.hpp"

namespace trovex::config_detail {
namespace {

constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
// Surrogates serve to form pairs in UTF-16 and are not scalar values, so an escape may not name
// one.
constexpr char32_t FIRST_SURROGATE = 0xD800;
constexpr char32_t LAST_SURROGATE = 0xDFFF;
// Enough for 10FFFF, the last code point. It also limits the code to FFFFFF, so the
// multiplications by 16 cannot overflow char32_t.
constexpr int UNICODE_ESCAPE_DIGITS = 6;

// After "\x": exactly two hexadecimal digits, a code from U+0000 to U+00FF.
bool read_byte_escape(NotationReader& reader, std::string* value) {
    char32_t code = 0;
    for (int digit_index = 0; digit_index < 2; ++digit_index) {
        const int digit = hexadecimal_value(reader.peek());
        if (digit < 0) return reader.fail_expected("two hexadecimal digits after `\\x`");
        // For `\x41` the code becomes 4, then 4 * 16 + 1 = 65, which is `A`.
        code = code * 16 + static_cast<char32_t>(digit);
        reader.advance(1);
    }
    // The two digits name a code point, not a raw byte: `\xE9` adds U+00E9 in its two-byte form. A
    // null `value` means that the escape is checked but not stored.
    if (value) utf8::append_code_point(*value, code);
    return true;
}

// After "\u": "{", one to six hexadecimal digits, "}", a Unicode scalar value.
bool read_unicode_escape(NotationReader& reader, std::string* value) {
    // read_escape has already passed the backslash and the `u`, so going back 2 lets the error
    // quote the whole escape.
    const std::size_t escape_start = reader.offset() - 2;
    if (!reader.consume('{', "`{` after `\\u`")) return false;
    char32_t code = 0;
    int digits = 0;
    // Stops before a seventh digit, which then fails the check for the closing brace with the
    // message about six digits.
    for (int digit = hexadecimal_value(reader.peek()); digit >= 0 && digits < UNICODE_ESCAPE_DIGITS;
         digit = hexadecimal_value(reader.peek())) {
        code = code * 16 + static_cast<char32_t>(digit);
        ++digits;
        reader.advance(1);
    }
    if (digits == 0) return reader.fail_expected("a hexadecimal digit in `\\u{...}`");
    if (!reader.consume('}', digits == UNICODE_ESCAPE_DIGITS ? "`}` after at most six digits in `\\u{...}`"
                                                             : "a hexadecimal digit or `}` in `\\u{...}`")) {
        return false;
    }
    if (code > LAST_CODE_POINT || (code >= FIRST_SURROGATE && code <= LAST_SURROGATE)) {
        const std::string_view written = reader.text().substr(escape_start, reader.offset() - escape_start);
        return reader.fail_at(escape_start, joined({"`", written, "` is not a Unicode scalar value"}));
    }
    if (value) utf8::append_code_point(*value, code);
    return true;
}

// At the byte after a backslash.
bool read_escape(NotationReader& reader, std::string* value) {
    // The one-character escapes set this and share the steps at the end. `x` and `u` pass their
    // own letter and return directly, because more text follows them.
    char stands_for = 0;
    switch (reader.peek()) {
        case '"': stands_for = '"'; break;
        case '\\': stands_for = '\\'; break;
        case '\'': stands_for = '\''; break;
        case 'n': stands_for = '\n'; break;
        case 'r': stands_for = '\r'; break;
        case 't': stands_for = '\t'; break;
        case '0': stands_for = '\0'; break;
        case 'x': reader.advance(1); return read_byte_escape(reader, value);
        case 'u': reader.advance(1); return read_unicode_escape(reader, value);
        default:
            return reader.fail_expected(
                "an escape after `\\` (one of `\\\"`, `\\\\`, `\\'`, `\\n`, `\\r`, `\\t`, `\\0`, `\\x..`, "
                "`\\u{...}`)");
    }
    reader.advance(1);
    if (value) value->push_back(stands_for);
    return true;
}

// Copies each plain run whole, up to the next quote or backslash. For `"a\"b"` it copies a, lets
// read_escape add the quote, copies b and stops at the last quote. Line breaks are ordinary text
// here.
bool read_quoted_string(NotationReader& reader, std::string* value) {
    const std::size_t opening = reader.offset();
    reader.advance(1);
    for (;;) {
        const std::string_view text = reader.text();
        // Searching by byte cannot stop inside a UTF-8 sequence of several bytes, since all of
        // those are 0x80 or above.
        const std::size_t stop = text.find_first_of("\"\\", reader.offset());
        if (stop == std::string_view::npos) {
            // Moves to the end of the text before failing, while the message names the place where
            // the string opened.
            reader.advance(text.size() - reader.offset());
            return reader.fail(joined({"the string that opens at ", reader.position_text(opening), " is not closed"}));
        }
        if (value) value->append(text.substr(reader.offset(), stop - reader.offset()));
        reader.advance(stop - reader.offset());
        // Has to be noted before the advance, which passes the quote or backslash.
        const bool closing = reader.peek() == '"';
        reader.advance(1);
        if (closing) return true;
        if (!read_escape(reader, value)) return false;
    }
}

// "r", any number of "#", a quote, then the text up to the first quote that is
// followed by as many "#".
bool read_raw_string(NotationReader& reader, std::string* value) {
    const std::size_t opening = reader.offset();
    reader.advance(1);
    std::size_t hashes = 0;
    while (reader.peek() == '#') {
        ++hashes;
        reader.advance(1);
    }
    if (!reader.consume('"', "`\"` to open the raw string")) return false;
    const std::string_view text = reader.text();
    const std::size_t content_start = reader.offset();
    for (std::size_t from = content_start;;) {
        const std::size_t quote = text.find('"', from);
        if (quote == std::string_view::npos) {
            reader.advance(text.size() - reader.offset());
            return reader.fail(joined({"the raw string that opens at ", reader.position_text(opening),
                                       " is not closed by `\"", std::string(hashes, '#'), "`"}));
        }
        // Counts at most `hashes` signs after the quote. In `r##"a"#b"##` the quote after a has
        // only one, so the search goes on; the next has two, and the content is `a"#b`. Any
        // further `#` is left unread.
        std::size_t after = quote + 1;
        while (after - quote - 1 < hashes && after < text.size() && text[after] == '#') ++after;
        if (after - quote - 1 == hashes) {
            if (value) value->append(text.substr(content_start, quote - content_start));
            reader.advance(after - reader.offset());
            return true;
        }
        from = quote + 1;
    }
}

}  // namespace

// Stricter than the test in read_string, as it wants a quote after the hashes. skip_value uses it
// to tell `r"a"` from a name that begins with r.
bool raw_string_ahead(const NotationReader& reader) {
    if (reader.peek() != 'r') return false;
    std::size_t ahead = 1;
    while (reader.peek(ahead) == '#') ++ahead;
    return reader.peek(ahead) == '"';
}

// Appends to `value`, or only checks the string when `value` is null. If neither form begins here,
// nothing is consumed and `expected` words the error.
bool read_string(NotationReader& reader, std::string* value, std::string_view expected) {
    if (reader.peek() == '"') return read_quoted_string(reader, value);
    // An "r" that goes on with "#" or a quote can only be meant as a raw string.
    if (reader.peek() == 'r' && (reader.peek(1) == '#' || reader.peek(1) == '"')) {
        return read_raw_string(reader, value);
    }
    return reader.fail_expected(expected);
}

// Called at the opening quote. The character is checked but not kept, since only skipped values
// use this form. The backslash is tested first, so `'\''` is read as an escaped quote and not as
// an empty value.
bool read_character(NotationReader& reader) {
    reader.advance(1);
    if (reader.peek() == '\\') {
        reader.advance(1);
        if (!read_escape(reader, nullptr)) return false;
    } else if (reader.peek() == '\'') {
        return reader.fail("a character value holds exactly one character, this one holds none");
    } else if (reader.at_end()) {
        return reader.fail_expected("a character after `'`");
    } else {
        // The text is valid UTF-8 throughout, so one character is one sequence.
        reader.advance(utf8::decode_first(reader.text().substr(reader.offset())).length);
    }
    return reader.consume('\'', "`'` to close the character value, which holds exactly one character");
}

}  // namespace trovex::config_detail
