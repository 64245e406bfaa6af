#include "configuration_check.hpp"

#include <variant>

#include "config/config.hpp"
#include "quoted_text.hpp"

namespace trovex::check_config {
namespace {

std::string used_report(const std::string& file, std::string_view directory, const Config& config) {
    std::string report = file;
    report.append(": used\nprefix: ").append(quoted_in_notation(config.prefix)).append("\nlog: ");
    // The log output joins `log` to the directory the same way.
    report.append(config.log ? join_path(directory, *config.log) : "none").append("\n");
    return report;
}

std::string not_used_report(const std::string& file, const ConfigError& error) {
    std::string report = file;
    report.append(": ");
    error.append_to(report);
    report.append("\nThe plugin does not use this file; it takes the defaults: prefix ")
        .append(quoted_in_notation(Config{}.prefix))
        .append(", no log.\n");
    return report;
}

}  // namespace

CheckOutcome check_configuration(std::string_view directory) {
    const std::string file = join_path(directory, CONFIG_FILE_NAME);
    const std::variant<Config, ConfigError> loaded = load_config(directory);
    if (const auto* error = std::get_if<ConfigError>(&loaded)) return {FILE_NOT_USED, not_used_report(file, *error)};
    return {FILE_USED, used_report(file, directory, std::get<Config>(loaded))};
}

std::optional<std::string> default_configuration_directory(const char* xdg_config_home, const char* home) {
    if (xdg_config_home != nullptr && *xdg_config_home != '\0') return join_path(xdg_config_home, "anyrun");
    if (home != nullptr && *home != '\0') return join_path(home, ".config/anyrun");
    return std::nullopt;
}

}  // namespace trovex::check_config
