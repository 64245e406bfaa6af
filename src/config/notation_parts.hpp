// The parts of the configuration notation, each read from the reader's position.
// Every function returns false once the reader has recorded a failure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/notation_reader.hpp"

namespace trovex::config_detail {

// Steps over white space, line comments and (nesting) block comments.
bool read_gap(NotationReader& reader);

// Where the plain or raw identifier that starts at `from` ends; `from` itself
// when none starts there.
std::size_t identifier_end(std::string_view text, std::size_t from);

// Reads a plain or raw identifier into `name` (for a raw one, what follows
// "r#"); `expected` names what should stand here, for the failure.
bool read_identifier(NotationReader& reader, std::string_view& name, std::string_view expected);

// Whether a raw string ("r", any "#", a quote) starts here.
bool raw_string_ahead(const NotationReader& reader);

// Reads a quoted or raw string, appending its value to `value` unless that is
// null; `expected` names what should stand here when no string does.
bool read_string(NotationReader& reader, std::string* value, std::string_view expected);

// Reads a character value such as 'x' or '\n'.
bool read_character(NotationReader& reader);

// Reads an integer or a floating-point number.
bool read_number(NotationReader& reader);

// Reads any value, checking that it is well formed, and discards it.
bool skip_value(NotationReader& reader);

// Reads items up to the closing byte `close`, the reader standing after the
// opening byte and its gap: items separated by commas, a comma allowed after the
// last one, gaps around every token.
template <class ReadItem>
bool read_items(NotationReader& reader, char close, std::string_view separator_expected, ReadItem read_item) {
    const int closing = static_cast<unsigned char>(close);
    while (reader.peek() != closing) {
        if (!read_item() || !read_gap(reader)) return false;
        if (reader.peek() == ',') {
            reader.advance(1);
            if (!read_gap(reader)) return false;
        } else if (reader.peek() != closing) {
            return reader.fail_expected(separator_expected);
        }
    }
    reader.advance(1);
    return true;
}

}  // namespace trovex::config_detail
