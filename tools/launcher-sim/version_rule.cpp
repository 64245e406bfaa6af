#include "version_rule.hpp"

#include <charconv>
#include <string>
#include <vector>

#include "quoting.hpp"

namespace launcher_sim {
namespace {

bool parse_u32(std::string_view text, std::uint32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::optional<Version> parse_version_text(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; parts.size() < 3;) {
        const std::size_t dot = parts.size() == 2 ? std::string_view::npos : text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    Version version{0, 0, 0};
    if (parts.size() < 2 || !parse_u32(parts[0], version.major) || !parse_u32(parts[1], version.minor))
        return std::nullopt;
    if (parts.size() == 3) {
        std::string_view patch = parts[2];
        const std::size_t first = patch.find_first_of("0123456789");
        if (first != std::string_view::npos) {
            patch.remove_prefix(first);
            const std::size_t end = patch.find_first_not_of("0123456789");
            if (!parse_u32(patch.substr(0, end), version.patch)) return std::nullopt;
        }
    }
    return version;
}

std::optional<LoadError> check_version_text(std::string_view library_text, std::string_view launcher_text) {
    if (!is_utf8(library_text)) return LoadError{"ParseVersionError", "the version text is not UTF-8"};
    const auto actual = parse_version_text(library_text);
    if (!actual) return LoadError{"ParseVersionError", "cannot parse \"" + std::string(library_text) + "\""};
    const auto expected = parse_version_text(launcher_text);
    if (!expected) return LoadError{"ParseVersionError", "cannot parse \"" + std::string(launcher_text) + "\""};
    if (actual->major != expected->major || (expected->major == 0 && expected->minor > actual->minor))
        return LoadError{"IncompatibleVersionNumber", "'anyrun_plugin' library version mismatch: user:" +
                                                          std::string(launcher_text) +
                                                          " library:" + std::string(library_text)};
    return std::nullopt;
}

}  // namespace launcher_sim
