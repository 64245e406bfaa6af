// Gaps: white space and comments between tokens.
#include "config/notation_parts.hpp"

namespace trovex::config_detail {
namespace {

// Steps to the line feed that ends the comment, or to the end of the text.
void skip_line_comment(NotationReader& reader) {
    const std::size_t line_feed = reader.text().find('\n', reader.offset());
    reader.advance((line_feed == std::string_view::npos ? reader.text().size() : line_feed) - reader.offset());
}

// Block comments nest: each "/*" inside opens a further level, each "*/" closes one.
bool skip_block_comment(NotationReader& reader) {
    const std::size_t opening = reader.offset();
    reader.advance(2);
    std::size_t depth = 1;
    for (;;) {
        const std::size_t candidate = reader.text().find_first_of("/*", reader.offset());
        if (candidate == std::string_view::npos) break;
        reader.advance(candidate - reader.offset());
        if (reader.starts_with("/*")) {
            ++depth;
            reader.advance(2);
        } else if (reader.starts_with("*/")) {
            reader.advance(2);
            if (--depth == 0) return true;
        } else {
            reader.advance(1);
        }
    }
    reader.advance(reader.text().size() - reader.offset());
    return reader.fail(joined({"the block comment that opens at ", reader.position_text(opening), " is not closed"}));
}

}  // namespace

bool read_gap(NotationReader& reader) {
    for (;;) {
        const int byte = reader.peek();
        if (is_white_space(byte)) {
            reader.advance(1);
        } else if (byte != '/') {
            return true;
        } else if (reader.peek(1) == '/') {
            skip_line_comment(reader);
        } else if (reader.peek(1) == '*') {
            if (!skip_block_comment(reader)) return false;
        } else {
            reader.advance(1);
            return reader.fail_expected("`/` or `*` after `/` to start a comment");
        }
    }
}

}  // namespace trovex::config_detail
