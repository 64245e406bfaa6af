// ASCII in names and words: most names are ASCII alone, whose forms are their
// bytes, in lower case without case.
#pragma once

#include <algorithm>
#include <string_view>

namespace trovex::finding {

inline bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

inline char ascii_lower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte; }

}  // namespace trovex::finding
