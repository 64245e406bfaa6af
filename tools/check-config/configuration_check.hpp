// The configuration check: reads a configuration directory exactly as the
// plugin does and says what the plugin will make of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trovex::check_config {

// Exit statuses of the check.
inline constexpr int FILE_USED = 0;
inline constexpr int FILE_NOT_USED = 1;
inline constexpr int USAGE_ERROR = 2;
inline constexpr int LOG_NOT_OPENED = 3;  // the file is used, but its log cannot be opened
inline constexpr int CHECK_FAILED = 4;    // the check itself failed, e.g. out of memory, and is incomplete

struct CheckOutcome {
    int exit_status;     // FILE_USED, FILE_NOT_USED or LOG_NOT_OPENED
    std::string report;  // lines for the user, each ending in a line feed
};

// Reads `directory`'s trovex.obn with the plugin's own reader. Starts no log.
CheckOutcome check_configuration(std::string_view directory);

// The launcher's configuration directory: $XDG_CONFIG_HOME/anyrun, else
// $HOME/.config/anyrun; nothing when neither variable is set and not empty.
std::optional<std::string> default_configuration_directory(const char* xdg_config_home, const char* home);

}  // namespace trovex::check_config
