// Where the desktop's associations (mimeapps.list) may be, in the order they
// count, and what makes one unreadable: checked before each use, because GIO
// passes over a file it cannot read, and a user's default would then quietly
// give way to another application.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::opener_utility {

// The base directories as GLib finds them, and the desktop's names.
struct BaseDirectories {
    std::string config_home;                     // g_get_user_config_dir()
    std::vector<std::string> config_dirs;        // g_get_system_config_dirs()
    std::string data_home;                       // g_get_user_data_dir()
    std::vector<std::string> data_dirs;          // g_get_system_data_dirs()
    std::optional<std::string> current_desktop;  // XDG_CURRENT_DESKTOP
};

// [main thread] The base directories of this process, as GIO reads them: an
// unset HOME gives the home of the password database, as GLib does.
BaseDirectories base_directories_of_this_process();

// Every place of mimeapps.list and of the desktop-specific DESKTOP-mimeapps.list:
// the configuration home, the configuration directories, then (an older place)
// applications/ below the data home and the data directories. A desktop name
// counts, in lower case, when it is made only of ASCII letters, digits, "-"
// and "_".
std::vector<std::string> association_files(const BaseDirectories& directories);

// GLib's reason why `content`, the whole of an associations file, is not a key
// file, or nothing when it is one.
std::optional<std::string> association_content_problem(std::string_view content);

}  // namespace trovex::opener_utility
