/*
 * Keeps the first failure of a reading and words it for the user. Reading functions step through
 * the text and, when something does not fit, call one of the fail functions, which store a byte
 * offset and a description and return false for the caller to pass on. Line and column are worked
 * out from an offset only when a message needs them, by scanning the text from its start.
 */
#include "config/notation_reader.hpp"

#include <cstdio>
#include <utility>

#include "common/common.hpp"

namespace trovex::config_detail {
namespace {

// The longest word a description quotes from the text.
constexpr std::size_t QUOTED_WORD_LIMIT = 32;

struct TextPosition {
    std::size_t line;
    std::size_t column;
};

TextPosition position_of(std::string_view text, std::size_t offset) {
    TextPosition position{1, 1};
    std::size_t line_start = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos && at < offset; at = text.find('\n', at + 1)) {
        ++position.line;
        line_start = at + 1;
    }
    position.column = offset - line_start + 1;
    return position;
}

std::string byte_text(unsigned char byte) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "the byte 0x%02X", byte);
    return buffer;
}

std::string quoted(std::string_view text) { return joined({"`", text, "`"}); }

// A run of name-like bytes (letters, digits, "_", ".", "+", "-"), so that a
// description shows `open` or `1.5e3` whole.
std::string word_text(std::string_view text, std::size_t offset) {
    // The byte at `offset` is taken unchecked: describe_at has already found it to be a name
    // character.
    std::size_t end = offset + 1;
    while (end < text.size() && end - offset < QUOTED_WORD_LIMIT &&
           is_raw_identifier_character(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    // True only when the limit stopped the loop in mid-word; a word of exactly 32 bytes gets no
    // dots.
    const bool cut = end < text.size() && is_raw_identifier_character(static_cast<unsigned char>(text[end]));
    return joined({"`", text.substr(offset, end - offset), cut ? "`..." : "`"});
}

}  // namespace

std::string joined(std::initializer_list<std::string_view> parts) {
    std::size_t length = 0;
    for (const std::string_view part : parts) length += part.size();
    std::string text;
    text.reserve(length);
    for (const std::string_view part : parts) text.append(part);
    return text;
}

bool NotationReader::consume(char byte, std::string_view expected) {
    if (peek() != static_cast<unsigned char>(byte)) return fail_expected(expected);
    advance(1);
    return true;
}

// A refused level is not deducted, and read_nested then returns without calling return_level, so
// the budget stays balanced.
bool NotationReader::take_level() {
    if (levels_left_ == 0) {
        return fail(joined({"the value is nested more deeply than ", std::to_string(NESTING_BUDGET), " levels allow"}));
    }
    --levels_left_;
    return true;
}

bool NotationReader::fail_at(std::size_t offset, std::string description) {
    // A later failure, perhaps recorded while callers unwind, must not replace the one that
    // stopped the reading.
    if (!failed_) {
        failed_ = true;
        failure_offset_ = offset;
        failure_description_ = std::move(description);
    }
    return false;
}

bool NotationReader::fail_expected(std::string_view expected) {
    return fail(joined({"expected ", expected, ", found ", describe_at(offset_)}));
}

Malformed NotationReader::failure() const {
    const TextPosition position = position_of(text_, failure_offset_);
    return Malformed{position.line, position.column, failure_description_};
}

std::string NotationReader::describe_at(std::size_t offset) const {
    if (offset >= text_.size()) return "the end of the text";
    const auto byte = static_cast<unsigned char>(text_[offset]);
    switch (byte) {
        case '\n': return "a line break";
        case '\r': return "a carriage return";
        case '\t': return "a tab";
        case ' ': return "a space";
        default: break;
    }
    // Must precede the general case below: the mark is well-formed UTF-8 and would be quoted as an
    // invisible character.
    if (text_.substr(offset).starts_with("\xEF\xBB\xBF")) return "a byte-order mark";
    if (is_raw_identifier_character(byte)) return word_text(text_, offset);
    if (byte >= 0x80) {
        const utf8::Decoded character = utf8::decode_first(text_.substr(offset));
        // An ill-formed sequence is shown as its first byte in hexadecimal, which keeps the
        // description itself valid UTF-8.
        return character.well_formed ? quoted(text_.substr(offset, character.length)) : byte_text(byte);
    }
    if (byte < 0x20 || byte == 0x7F) return byte_text(byte);
    return quoted(text_.substr(offset, 1));
}

std::string NotationReader::position_text(std::size_t offset) const {
    const TextPosition position = position_of(text_, offset);
    return joined({"line ", std::to_string(position.line), ", column ", std::to_string(position.column)});
}

}  // namespace trovex::config_detail
