#include "plugin_memory.hpp"

#include <cstdint>

#include "common/common.hpp"

namespace launcher_sim::layout {
namespace {

// Texts in a layout are short; anything longer means a runaway length or a
// missing terminator.
constexpr std::size_t MAX_TEXT = 4096;

}  // namespace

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
    if (!trovex::utf8::is_valid(bytes)) {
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
