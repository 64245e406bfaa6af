// Reading the configuration file: its path, its bytes and their notation.
#include <string>
#include <utility>
#include <variant>

#include "config/config.hpp"
#include "config/file_reading.hpp"
#include "common/common.hpp"

namespace trovex {

std::variant<Config, ConfigError> load_config(std::string_view directory) {
    const std::string path = join_path(directory, CONFIG_FILE_NAME);
    if (path.find('\0') != std::string::npos) {
        return ConfigError{Unreadable{"file name contained an unexpected NUL byte"}};
    }
    std::variant<std::string, config_detail::SystemError> contents = config_detail::read_whole_file(path);
    if (const auto* error = std::get_if<config_detail::SystemError>(&contents)) {
        return ConfigError{Unreadable{system_error_text(error->number)}};
    }
    const std::string& text = std::get<std::string>(contents);
    if (!utf8::is_valid(text)) return ConfigError{Unreadable{"stream did not contain valid UTF-8"}};
    std::variant<Config, Malformed> parsed = parse_config(text);
    if (auto* malformed = std::get_if<Malformed>(&parsed)) return ConfigError{std::move(*malformed)};
    return std::get<Config>(std::move(parsed));
}

}  // namespace trovex
