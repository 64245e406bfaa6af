// Where the desktop's associations (mimeapps.list) may be, in the order they
// count: checked before each use, because GIO passes over a file it cannot
// read, and a user's default would then quietly give way to another application.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trovex::opener_utility {

// The environment variables that place the files, each nothing when not set.
struct BaseDirectories {
    std::optional<std::string> home;
    std::optional<std::string> config_home;      // XDG_CONFIG_HOME
    std::optional<std::string> config_dirs;      // XDG_CONFIG_DIRS
    std::optional<std::string> data_home;        // XDG_DATA_HOME
    std::optional<std::string> data_dirs;        // XDG_DATA_DIRS
    std::optional<std::string> current_desktop;  // XDG_CURRENT_DESKTOP
};

// Every place of mimeapps.list and of the desktop-specific DESKTOP-mimeapps.list:
// the configuration home, the configuration directories, then (an older place)
// applications/ below the data home and the data directories. An unset or empty
// variable takes its default; a relative directory does not count.
std::vector<std::string> association_files(const BaseDirectories& directories);

}  // namespace trovex::opener_utility
