#include <charconv>
#include <cstdint>

#include "plugin_libraries.hpp"

namespace trovex::check_config {
namespace {

bool read_number(std::string_view text, std::uint32_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

LauncherInterface launcher_interface(std::string_view version_text) {
    // The loader needs a major and a minor number; it ignores the patch of 25.x
    // entirely and, for 0.x, accepts any patch.
    const std::size_t first_dot = version_text.find('.');
    if (first_dot == std::string_view::npos) return LauncherInterface::unknown;
    const std::string_view after_major = version_text.substr(first_dot + 1);
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    if (!read_number(version_text.substr(0, first_dot), major) ||
        !read_number(after_major.substr(0, after_major.find('.')), minor))
        return LauncherInterface::unknown;
    if (major == 25) return LauncherInterface::generation_25;
    if (major == 0 && minor == 1) return LauncherInterface::generation_0_1;
    return LauncherInterface::unknown;
}

}  // namespace trovex::check_config
