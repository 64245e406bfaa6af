// The byte classes of the configuration notation. A byte is given as an int so
// that the end of the text (-1) belongs to no class.
#pragma once

namespace trovex::config_detail {

inline constexpr int END_OF_TEXT = -1;

constexpr bool is_white_space(int byte) { return byte == '\t' || byte == '\n' || byte == '\r' || byte == ' '; }

constexpr bool is_decimal_digit(int byte) { return byte >= '0' && byte <= '9'; }

constexpr bool is_identifier_start(int byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_';
}

constexpr bool is_identifier_character(int byte) { return is_identifier_start(byte) || is_decimal_digit(byte); }

constexpr bool is_raw_identifier_character(int byte) {
    return is_identifier_character(byte) || byte == '.' || byte == '+' || byte == '-';
}

// The value of a hexadecimal digit, or -1 for any other byte.
constexpr int hexadecimal_value(int byte) {
    if (is_decimal_digit(byte)) return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

}  // namespace trovex::config_detail
