/*
 * Parses both version texts and compares them, returning the first reason to refuse, or nothing
 * when the library fits. The library's text is tested for UTF-8 before it is quoted in a message.
 */
#include "version_rule.hpp"

#include <string>

#include "common/common.hpp"
#include "common/terminal_quoting.hpp"

namespace launcher_sim {

std::optional<LoadError> check_version_text(std::string_view library_text, std::string_view launcher_text) {
    if (!trovex::utf8::is_valid(library_text)) return LoadError{"ParseVersionError", "the version text is not UTF-8"};
    const auto actual = parse_version_text(library_text);
    if (!actual) return LoadError{"ParseVersionError", "cannot parse \"" + std::string(library_text) + "\""};
    const auto expected = parse_version_text(launcher_text);
    if (!expected) return LoadError{"ParseVersionError", "cannot parse \"" + std::string(launcher_text) + "\""};
    // Launcher 0.2.0 refuses library 0.1.9 but takes 0.3.0; launcher 1.5.0 takes library 1.2.0,
    // because minors count just under major 0.
    if (actual->major != expected->major || (expected->major == 0 && expected->minor > actual->minor))
        return LoadError{"IncompatibleVersionNumber", "'anyrun_plugin' library version mismatch: user:" +
                                                          std::string(launcher_text) +
                                                          " library:" + std::string(library_text)};
    return std::nullopt;
}

}  // namespace launcher_sim
