// Identifiers: field names, extension names, named units and the record's name.
#include "config/notation_parts.hpp"

namespace trovex::config_detail {
namespace {

int byte_at(std::string_view text, std::size_t at) {
    // The cast keeps bytes from 0x80 up positive; as a signed char, 0xFF would equal END_OF_TEXT.
    return at < text.size() ? static_cast<unsigned char>(text[at]) : END_OF_TEXT;
}

// At least one name character must follow `r#`, so the raw string opening `r#"` is not taken for
// an identifier.
bool raw_identifier_at(std::string_view text, std::size_t from) {
    return byte_at(text, from) == 'r' && byte_at(text, from + 1) == '#' &&
           is_raw_identifier_character(byte_at(text, from + 2));
}

}  // namespace

std::size_t identifier_end(std::string_view text, std::size_t from) {
    std::size_t end = from;
    // Tested before the plain form, because `r` also starts a plain identifier and `r#a.b` would
    // otherwise end after its first byte.
    if (raw_identifier_at(text, from)) {
        end = from + 2;
        while (is_raw_identifier_character(byte_at(text, end))) ++end;
        return end;
    }
    if (!is_identifier_start(byte_at(text, from))) return from;
    while (is_identifier_character(byte_at(text, end))) ++end;
    return end;
}

bool read_identifier(NotationReader& reader, std::string_view& name, std::string_view expected) {
    const std::size_t start = reader.offset();
    const std::size_t end = identifier_end(reader.text(), start);
    if (end == start) return reader.fail_expected(expected);
    const bool raw = raw_identifier_at(reader.text(), start);
    reader.advance(end - start);
    // For `a.b` the plain name ends after `a` and the next byte is `.`, so the whole run is quoted
    // and `r#a.b` is suggested. The failure is placed at the `.`, since the reader has already
    // advanced.
    if (!raw && is_raw_identifier_character(reader.peek())) {
        std::size_t run_end = end;
        while (is_raw_identifier_character(byte_at(reader.text(), run_end))) ++run_end;
        const std::string_view written = reader.text().substr(start, run_end - start);
        return reader.fail(joined(
            {"`", written, "` is not a plain name: a name holding `.`, `+` or `-` is written `r#", written, "`"}));
    }
    const std::size_t name_start = raw ? start + 2 : start;
    name = reader.text().substr(name_start, end - name_start);
    return true;
}

}  // namespace trovex::config_detail
