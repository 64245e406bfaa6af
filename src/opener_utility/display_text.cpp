#include "display_text.hpp"

#include <cstdint>
#include <cstdio>

namespace trovex::opener_utility {
namespace {

// The length of the UTF-8 sequence at the start of `text` and its code point, or
// a length of 0 when the bytes there are not UTF-8.
struct Decoded {
    std::size_t length;
    char32_t code_point;
};

Decoded decode(std::string_view text) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, lead};
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code_point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code_point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return {0, 0};
        code_point = (code_point << 6) | (byte(k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (code_point < smallest || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
        return {0, 0};
    return {length, code_point};
}

bool is_control(char32_t code_point) { return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0); }

bool is_clean(std::string_view text) {
    for (std::size_t k = 0; k < text.size();) {
        const Decoded decoded = decode(text.substr(k));
        if (decoded.length == 0 || is_control(decoded.code_point)) return false;
        k += decoded.length;
    }
    return true;
}

void append_hex_byte(std::string& out, unsigned char byte) {
    char buffer[5];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
    out += buffer;
}

// Characters a shell takes literally in a bare word.
bool is_bare_in_shell(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_@%+=:,./-").find(static_cast<char>(c)) != std::string_view::npos || c >= 0x80;
}

std::string dollar_quoted(std::string_view text) {
    std::string out = "$'";
    for (std::size_t k = 0; k < text.size();) {
        const Decoded decoded = decode(text.substr(k));
        if (decoded.length == 0 || is_control(decoded.code_point)) {
            // A control character's bytes one by one: what the shell turns back into them.
            const std::size_t length = decoded.length == 0 ? 1 : decoded.length;
            for (std::size_t j = 0; j < length; ++j) append_hex_byte(out, static_cast<unsigned char>(text[k + j]));
            k += length;
            continue;
        }
        if (text[k] == '\'' || text[k] == '\\') out += '\\';
        out.append(text.substr(k, decoded.length));
        k += decoded.length;
    }
    return out + "'";
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t k = 0; k < text.size();) {
        const Decoded decoded = decode(text.substr(k));
        if (decoded.length == 0) {
            append_hex_byte(out, static_cast<unsigned char>(text[k]));
            ++k;
            continue;
        }
        switch (decoded.code_point) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (is_control(decoded.code_point)) {
                    char buffer[12];
                    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(decoded.code_point));
                    out += buffer;
                } else {
                    out.append(text.substr(k, decoded.length));
                }
        }
        k += decoded.length;
    }
    return out + "\"";
}

std::string printable(std::string_view text) { return is_clean(text) ? std::string(text) : quoted(text); }

std::string shell_word(std::string_view text) {
    if (!is_clean(text)) return dollar_quoted(text);
    bool bare = !text.empty();
    for (const char c : text) bare = bare && is_bare_in_shell(static_cast<unsigned char>(c));
    if (bare) return std::string(text);
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string shell_command(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) out += ' ';
        out += shell_word(word);
    }
    return out;
}

}  // namespace trovex::opener_utility
