// Any value: the values of skipped fields, read in full and discarded.
#include "config/notation_parts.hpp"

namespace trovex::config_detail {
namespace {

bool skip_nested_value(NotationReader& reader) {
    return read_nested(reader, [&] { return skip_value(reader); });
}

// After "Some" and its gap.
bool skip_some_content(NotationReader& reader) {
    if (reader.peek() != '(') {
        if (reader.implicit_some()) return skip_nested_value(reader);
        return reader.fail_expected("`(` after `Some`");
    }
    reader.advance(1);
    if (!read_gap(reader) || !skip_nested_value(reader) || !read_gap(reader)) return false;
    if (reader.peek() == ',') {
        reader.advance(1);
        if (!read_gap(reader)) return false;
    }
    return reader.consume(')', "`)` to close `Some(`");
}

// A body holds named fields when it opens with a name, a gap and ":".
bool named_fields_ahead(const NotationReader& reader) {
    const std::size_t name_end = identifier_end(reader.text(), reader.offset());
    if (name_end == reader.offset()) return false;
    NotationReader probe = reader;
    probe.advance(name_end - reader.offset());
    return read_gap(probe) && probe.peek() == ':';
}

bool skip_named_field(NotationReader& reader) {
    std::string_view name;
    return read_nested(reader, [&] { return read_identifier(reader, name, "a field name"); }) && read_gap(reader) &&
           reader.consume(':', "`:` after the field name") && read_gap(reader) && skip_nested_value(reader);
}

// "(", then named fields or plain values, then ")".
bool skip_body(NotationReader& reader) {
    reader.advance(1);
    if (!read_gap(reader)) return false;
    if (named_fields_ahead(reader)) {
        return read_items(reader, ')', "`,` or `)` after the field", [&] { return skip_named_field(reader); });
    }
    return read_items(reader, ')', "`,` or `)` after the value", [&] { return skip_nested_value(reader); });
}

bool skip_list(NotationReader& reader) {
    reader.advance(1);
    return read_gap(reader) &&
           read_items(reader, ']', "`,` or `]` after the list element", [&] { return skip_nested_value(reader); });
}

bool skip_map_entry(NotationReader& reader) {
    return skip_nested_value(reader) && read_gap(reader) && reader.consume(':', "`:` after the map key") &&
           read_gap(reader) && skip_nested_value(reader);
}

bool skip_map(NotationReader& reader) {
    reader.advance(1);
    return read_gap(reader) &&
           read_items(reader, '}', "`,` or `}` after the map entry", [&] { return skip_map_entry(reader); });
}

// A named unit such as `Red`, or a name with its body such as `Point(x: 1)`.
bool skip_named_value(NotationReader& reader) {
    std::string_view name;
    if (!read_identifier(reader, name, "a value") || !read_gap(reader)) return false;
    if (reader.peek() != '(') return true;
    return read_nested(reader, [&] { return skip_body(reader); });
}

// Values told apart by their first byte.
bool skip_value_by_first_byte(NotationReader& reader) {
    const int byte = reader.peek();
    switch (byte) {
        case '(': return read_nested(reader, [&] { return skip_body(reader); });
        case '[': return read_nested(reader, [&] { return skip_list(reader); });
        case '{': return read_nested(reader, [&] { return skip_map(reader); });
        case '"':
        case 'r': return read_string(reader, nullptr, "a value");
        case '\'': return read_character(reader);
        case '+':
        case '-':
        case '.': return read_number(reader);
        default:
            if (is_decimal_digit(byte)) return read_number(reader);
            return reader.fail_expected("a value");
    }
}

bool skip_word(NotationReader& reader, std::string_view word) {
    if (!reader.word_ahead(word)) return false;
    reader.advance(word.size());
    return true;
}

}  // namespace

// The forms are tried in a fixed order: words first, so that `true(1)` is the
// value true followed by stray text, never a name with a body. The first byte
// picks the words worth trying.
bool skip_value(NotationReader& reader) {
    switch (reader.peek()) {
        case 't':
            if (skip_word(reader, "true")) return true;
            break;
        case 'f':
            if (skip_word(reader, "false")) return true;
            break;
        case 'S':
            if (skip_word(reader, "Some")) return read_gap(reader) && skip_some_content(reader);
            break;
        case 'N':
            if (skip_word(reader, "None") || skip_word(reader, "NaN")) return true;
            break;
        case 'i':
            if (skip_word(reader, "inf")) return true;
            break;
        case '-':
            if (skip_word(reader, "-inf")) return true;
            break;
        case '(':
            if (reader.peek(1) == ')') {
                reader.advance(2);
                return true;
            }
            break;
        default: break;
    }
    if (!raw_string_ahead(reader) && is_identifier_start(reader.peek())) return skip_named_value(reader);
    return skip_value_by_first_byte(reader);
}

}  // namespace trovex::config_detail
