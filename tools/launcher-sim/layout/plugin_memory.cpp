#include "plugin_memory.hpp"

#include <cstdint>

namespace launcher_sim::layout {
namespace {

// Texts in a layout are short; anything longer means a runaway length or a
// missing terminator.
constexpr std::size_t MAX_TEXT = 4096;

}  // namespace

bool is_utf8(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[position]);
        std::size_t length = 0;
        std::uint32_t code_point = 0;
        if (lead < 0x80) {
            ++position;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code_point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code_point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code_point = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - position < length) return false;
        for (std::size_t next = 1; next < length; ++next) {
            const auto continuation = static_cast<std::uint8_t>(text[position + next]);
            if ((continuation & 0xC0) != 0x80) return false;
            code_point = code_point << 6 | (continuation & 0x3F);
        }
        const std::uint32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
            return false;
        position += length;
    }
    return true;
}

bool PluginMemory::fail(const std::string& what) {
    if (!failure_) failure_ = "malformed layout graph: " + (place_.empty() ? what : place_ + ": " + what);
    return false;
}

bool PluginMemory::check_address(const void* address, std::size_t alignment, const std::string& what) {
    if (address == nullptr) return fail(what + " has a null address");
    if (reinterpret_cast<std::uintptr_t>(address) % alignment != 0)
        return fail(what + " is not aligned to " + std::to_string(alignment) + " bytes");
    return true;
}

std::optional<std::string> PluginMemory::text(const void* address, std::size_t length, const std::string& what) {
    if (!check_address(address, 1, what)) return std::nullopt;
    if (length > MAX_TEXT) {
        fail(what + " is " + std::to_string(length) + " bytes long");
        return std::nullopt;
    }
    std::string bytes(static_cast<const char*>(address), length);
    if (!is_utf8(bytes)) {
        fail(what + " is not UTF-8");
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> PluginMemory::terminated_text(const void* address, const std::string& what) {
    if (!check_address(address, 1, what)) return std::nullopt;
    const auto* characters = static_cast<const char*>(address);
    std::size_t length = 0;
    while (length < MAX_TEXT && characters[length] != '\0') ++length;
    if (length == MAX_TEXT) {
        fail(what + " is not terminated within " + std::to_string(MAX_TEXT) + " bytes");
        return std::nullopt;
    }
    return text(address, length, what);
}

}  // namespace launcher_sim::layout
