// Reading the configuration file: its path, its bytes and their notation.
#include <string>
#include <utility>
#include <variant>

#include "config/config.hpp"
#include "config/file_reading.hpp"
#include "common/common.hpp"

namespace trovex {

std::optional<std::string> launcher_configuration_directory(const char* xdg_config_home, const char* home) {
    // An empty variable counts as unset, so an empty XDG_CONFIG_HOME still falls through to HOME.
    if (xdg_config_home != nullptr && *xdg_config_home != '\0') return join_path(xdg_config_home, "anyrun");
    if (home != nullptr && *home != '\0') return join_path(home, ".config/anyrun");
    return std::nullopt;
}

std::variant<Config, ConfigError> load_config(std::string_view directory) {
    const std::string path = join_path(directory, CONFIG_FILE_NAME);
    std::variant<std::string, config_detail::ReadFailure> contents = config_detail::read_whole_file(path);
    if (auto* failure = std::get_if<config_detail::ReadFailure>(&contents)) {
        return ConfigError{Unreadable{std::move(failure->cause)}};
    }
    const std::string& text = std::get<std::string>(contents);
    // Checked before parsing, so a file with ill-formed bytes is reported as Unreadable, by its
    // cause alone, and not as Malformed with a line and column.
    if (!utf8::is_valid(text)) return ConfigError{Unreadable{"stream did not contain valid UTF-8"}};
    std::variant<Config, Malformed> parsed = parse_config(text);
    if (auto* malformed = std::get_if<Malformed>(&parsed)) return ConfigError{std::move(*malformed)};
    // Moving the variant makes std::get yield an rvalue, so the strings and vectors of the Config
    // are moved out. They own their characters and outlive the local file contents.
    return std::get<Config>(std::move(parsed));
}

}  // namespace trovex
