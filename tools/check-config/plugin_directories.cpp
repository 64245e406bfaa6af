/*
 * Builds the ordered list of directories to search for plugins and picks out library file names.
 * The order matters to callers, since the first match in it wins.
 */
#include <algorithm>
#include <optional>

#include "common/common.hpp"
#include "plugin_libraries.hpp"

namespace trovex::check_config {
namespace {

bool is_set(const char* variable) { return variable != nullptr && *variable != '\0'; }

// `anyrun/plugins` inside the directory the variable names, else inside
// `home_part` of the home directory.
std::optional<std::string> per_user_directory(const char* variable, const char* home, std::string_view home_part) {
    // The variable replaces the home directory's part entirely. With it unset and a home of
    // /home/u, the data directory becomes /home/u/.local/share/anyrun/plugins.
    if (is_set(variable)) return join_path(variable, "anyrun/plugins");
    if (is_set(home)) return join_path(join_path(home, home_part), "anyrun/plugins");
    return std::nullopt;
}

}  // namespace

std::vector<std::string> plugin_directories(const char* xdg_data_home, const char* xdg_config_home,
                                            const char* home) {
    const std::optional<std::string> candidates[] = {
        per_user_directory(xdg_data_home, home, ".local/share"),
        per_user_directory(xdg_config_home, home, ".config"),
        "/usr/lib/anyrun",
        "/etc/anyrun/plugins",
    };
    std::vector<std::string> directories;
    // If both XDG variables hold /x, both candidates are /x/anyrun/plugins, and the first keeps
    // its place. The comparison is of text, so two spellings of one directory both stay.
    for (const std::optional<std::string>& candidate : candidates)
        // A directory named twice would only list its libraries twice.
        if (candidate && std::find(directories.begin(), directories.end(), *candidate) == directories.end())
            directories.push_back(*candidate);
    return directories;
}

bool is_trovex_library_name(std::string_view file_name) {
    constexpr std::string_view START = "libtrovex";
    constexpr std::string_view END = ".so";
    // The shortest match is libtrovex.so itself, 12 characters; libtrovex.so.1 fails on its
    // ending.
    return file_name.size() >= START.size() + END.size() && file_name.starts_with(START) && file_name.ends_with(END);
}

}  // namespace trovex::check_config
