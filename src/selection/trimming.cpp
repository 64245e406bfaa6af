/*
 * Narrows a view to the span from its first to its last character that is not white space, copying
 * nothing.
 */
#include "selection/trimming.hpp"

#include "common/character_properties.hpp"
#include "common/common.hpp"

namespace trovex {

std::string_view trim_white_space(std::string_view text) {
    // One forward pass: UTF-8 cannot be decoded backwards as simply.
    std::size_t start = text.size();
    std::size_t end = 0;
    for (std::size_t position = 0; position < text.size();) {
        const utf8::Decoded decoded = utf8::decode_first(text.substr(position));
        if (!decoded.well_formed || !unicode::is_white_space(decoded.code_point)) {
            if (start == text.size()) start = position;
            // For " a b " start stays 1 while end moves from 2 to 4, which keeps the inner space.
            end = position + decoded.length;
        }
        position += decoded.length;
    }
    if (start >= end) return text.substr(0, 0);
    return text.substr(start, end - start);
}

}  // namespace trovex
