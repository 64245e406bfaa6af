// Numbers: integers in four bases with "_" among the digits, and floating-point
// numbers in decimal notation, "inf" and "NaN".
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "config/notation_parts.hpp"

namespace trovex::config_detail {
namespace {

constexpr std::size_t QUOTED_NUMBER_LIMIT = 32;
constexpr std::uint64_t LARGEST_POSITIVE_SIGNED = std::numeric_limits<std::int64_t>::max();

enum class Sign : std::uint8_t { None, Plus, Minus };

// Whether a magnitude fits: 64 bits unsigned without a sign, 64 bits signed with one.
bool fits(std::uint64_t magnitude, bool overflowed, Sign sign) {
    if (overflowed) return false;
    switch (sign) {
        case Sign::None: return true;
        case Sign::Plus: return magnitude <= LARGEST_POSITIVE_SIGNED;
        case Sign::Minus: return magnitude <= LARGEST_POSITIVE_SIGNED + 1;
    }
    return false;
}

std::string written_number(const NotationReader& reader, std::size_t start) {
    const std::string_view written = reader.text().substr(start, reader.offset() - start);
    if (written.size() <= QUOTED_NUMBER_LIMIT) return joined({"`", written, "`"});
    return joined({"`", written.substr(0, QUOTED_NUMBER_LIMIT), "...`"});
}

// Accumulates digits into a 64-bit magnitude, noting when it no longer fits.
struct Magnitude {
    std::uint64_t value = 0;
    bool overflowed = false;

    void add_digit(unsigned radix, unsigned digit) {
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / radix) {
            overflowed = true;
        } else {
            value = value * radix + digit;
        }
    }
};

struct Base {
    unsigned radix;
    const char* digit_name;  // for descriptions, with its article
};

// The base that a lower-case "0x", "0o" or "0b" ahead marks.
std::optional<Base> base_marked_ahead(const NotationReader& reader) {
    if (reader.peek() != '0') return std::nullopt;
    switch (reader.peek(1)) {
        case 'x': return Base{16, "a hexadecimal digit"};
        case 'o': return Base{8, "an octal digit"};
        case 'b': return Base{2, "a binary digit"};
        default: return std::nullopt;
    }
}

// After "0x", "0o" or "0b": digits of the base, "_" among them but not first.
bool read_based_integer(NotationReader& reader, std::size_t start, Sign sign, Base base) {
    const int first = hexadecimal_value(reader.peek());
    if (first < 0 || static_cast<unsigned>(first) >= base.radix) {
        return reader.fail_expected(
            joined({base.digit_name, " after `", reader.text().substr(reader.offset() - 2, 2), "`"}));
    }
    Magnitude magnitude;
    // Letters belong to the number's token here, so that a stray one reads as a wrong digit.
    while (is_identifier_character(reader.peek())) {
        const int byte = reader.peek();
        if (byte != '_') {
            const int digit = hexadecimal_value(byte);
            if (digit < 0 || static_cast<unsigned>(digit) >= base.radix) {
                return reader.fail(
                    joined({"`", std::string(1, static_cast<char>(byte)), "` is not ", base.digit_name}));
            }
            magnitude.add_digit(base.radix, static_cast<unsigned>(digit));
        }
        reader.advance(1);
    }
    if (fits(magnitude.value, magnitude.overflowed, sign)) return true;
    return reader.fail_at(start, joined({"the integer ", written_number(reader, start), " does not fit in 64 bits",
                                         sign == Sign::None ? "" : " with its sign"}));
}

// A run of decimal digits and "_"; returns the count of digits.
std::size_t read_decimal_run(NotationReader& reader, bool& saw_underscore, Magnitude* magnitude) {
    std::size_t digits = 0;
    for (int byte = reader.peek(); is_decimal_digit(byte) || byte == '_'; byte = reader.peek()) {
        if (byte == '_') {
            saw_underscore = true;
        } else {
            ++digits;
            if (magnitude) magnitude->add_digit(10, static_cast<unsigned>(byte - '0'));
        }
        reader.advance(1);
    }
    return digits;
}

// The rest of a floating-point number, after its integer digits: an optional
// "." and fraction, an optional exponent.
bool read_float_rest(NotationReader& reader, std::size_t start, std::size_t integer_digits, bool saw_underscore) {
    std::size_t fraction_digits = 0;
    if (reader.peek() == '.') {
        reader.advance(1);
        fraction_digits = read_decimal_run(reader, saw_underscore, nullptr);
    }
    if (integer_digits == 0 && fraction_digits == 0) return reader.fail_expected("a digit in the number");
    if (reader.peek() == 'e' || reader.peek() == 'E') {
        reader.advance(1);
        if (reader.peek() == '+' || reader.peek() == '-') reader.advance(1);
        if (read_decimal_run(reader, saw_underscore, nullptr) == 0) {
            return reader.fail_expected("a digit in the exponent");
        }
    }
    if (saw_underscore) {
        return reader.fail_at(
            start, joined({"the floating-point number ", written_number(reader, start), " cannot hold `_`"}));
    }
    return true;
}

}  // namespace

bool read_number(NotationReader& reader) {
    const std::size_t start = reader.offset();
    Sign sign = Sign::None;
    if (reader.peek() == '+' || reader.peek() == '-') {
        sign = reader.peek() == '+' ? Sign::Plus : Sign::Minus;
        reader.advance(1);
        if (reader.word_ahead("inf") || reader.word_ahead("NaN")) {
            reader.advance(3);
            return true;
        }
        if (!is_decimal_digit(reader.peek()) && reader.peek() != '.') {
            return reader.fail_expected("a digit, `.`, `inf` or `NaN` after the sign");
        }
    }
    if (const std::optional<Base> base = base_marked_ahead(reader)) {
        reader.advance(2);
        return read_based_integer(reader, start, sign, *base);
    }
    bool saw_underscore = false;
    Magnitude magnitude;
    const std::size_t integer_digits = read_decimal_run(reader, saw_underscore, &magnitude);
    if (reader.peek() == '.' || reader.peek() == 'e' || reader.peek() == 'E' || integer_digits == 0) {
        return read_float_rest(reader, start, integer_digits, saw_underscore);
    }
    if (fits(magnitude.value, magnitude.overflowed, sign)) return true;
    // A decimal integer too large for 64 bits is read again as a floating-point number.
    if (!saw_underscore) return true;
    return reader.fail_at(start,
                          joined({"the integer ", written_number(reader, start),
                                  " does not fit in 64 bits, and as a floating-point number it cannot hold `_`"}));
}

}  // namespace trovex::config_detail
