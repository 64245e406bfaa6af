/*
 * Returns a path unchanged unless a control character occurs in it, and then quotes the whole
 * path.
 */
#include "shown_path.hpp"

#include "common/terminal_quoting.hpp"

namespace trovex::check_config {

std::string shown_path(std::string_view path) {
    for (const char character : path) {
        // Read as unsigned, because where char is signed the bytes of non-ASCII UTF-8 text are
        // negative and would pass for control characters.
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) return quoted_in_notation(path);
    }
    return std::string(path);
}

}  // namespace trovex::check_config
