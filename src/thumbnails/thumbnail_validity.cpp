#include "thumbnails/thumbnail_validity.hpp"

#include <limits>
#include <optional>

namespace trovex::thumbnails {
namespace {

bool is_digit(char character) { return character >= '0' && character <= '9'; }

// A decimal number of digits alone, or nothing when it has none, has
// something else, or is too large.
std::optional<std::uint64_t> whole_number(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char character : digits) {
        if (!is_digit(character)) return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(character - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The whole seconds of "S" or "S.F", where S and F are digits.
std::optional<std::uint64_t> whole_seconds(std::string_view written) {
    const std::size_t point = written.find('.');
    if (point != std::string_view::npos && !whole_number(written.substr(point + 1))) return std::nullopt;
    return whole_number(written.substr(0, point));
}

}  // namespace

bool describes(const PngText& text, std::string_view uri, const FileFacts& facts) {
    if (!text.uri || *text.uri != uri || !text.mtime) return false;
    const std::optional<std::uint64_t> seconds = whole_seconds(*text.mtime);
    if (!seconds || facts.modified_seconds < 0 || *seconds != static_cast<std::uint64_t>(facts.modified_seconds))
        return false;
    if (!text.size) return true;
    const std::optional<std::uint64_t> size = whole_number(*text.size);
    return size && *size == facts.size;
}

}  // namespace trovex::thumbnails
