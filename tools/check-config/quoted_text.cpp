#include "quoted_text.hpp"

#include <cstdio>

namespace trovex::check_config {

std::string quoted_in_notation(std::string_view text) {
    std::string out = "\"";
    for (const char character : text) {
        switch (character) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default: {
                const auto byte = static_cast<unsigned char>(character);
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[16];
                    std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
                    out += escape;
                } else {
                    out += character;
                }
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace trovex::check_config
