/*
 * Turns dotted text into numbers: parse_version_text cuts out the parts and hands each to
 * parse_version_number, and one refused part refuses the whole text.
 */
#include "version_number.hpp"

#include <charconv>

namespace launcher_sim {

std::optional<std::uint32_t> parse_version_number(std::string_view text) {
    // from_chars accepts no plus sign, so one is removed first; in "++5" the second remains and
    // the parse fails.
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Version> parse_version_text(std::string_view text) {
    const std::size_t first_dot = text.find('.');
    if (first_dot == std::string_view::npos) return std::nullopt;
    const std::size_t second_dot = text.find('.', first_dot + 1);
    const auto major = parse_version_number(text.substr(0, first_dot));
    // Without a second dot the count is huge and substr stops at the end of the text, so "0.1"
    // gives "1".
    const auto minor = parse_version_number(text.substr(first_dot + 1, second_dot - first_dot - 1));
    if (!major || !minor) return std::nullopt;
    Version version{*major, *minor, 0};
    if (second_dot == std::string_view::npos) return version;
    std::string_view patch = text.substr(second_dot + 1);
    const std::size_t digits = patch.find_first_of("0123456789");
    if (digits == std::string_view::npos) return version;
    patch.remove_prefix(digits);
    // A third part of "3-beta.4" gives 3, and "rc2.7" gives 2.
    const auto number = parse_version_number(patch.substr(0, patch.find_first_not_of("0123456789")));
    if (!number) return std::nullopt;
    version.patch = *number;
    return version;
}

}  // namespace launcher_sim
