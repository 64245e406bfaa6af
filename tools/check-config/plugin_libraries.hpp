// The plugin library check: finds the trovex libraries in the launcher's plugin
// directories and says which launcher interface each one speaks, since today's
// launcher refuses a library of the other interface without saying why.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "plugin_library.hpp"

namespace trovex::check_config {

// The two interface generations the launcher has had, and anything else.
enum class LauncherInterface {
    generation_25,   // anyrun 25.8 and later (anyrun-provider)
    generation_0_1,  // anyrun before 25.8
    unknown,
};

// The interface a library's header version text declares, read the way the
// launchers' loader reads it: only the major number, and the minor for 0.x.
LauncherInterface launcher_interface(std::string_view version_text);

// The directories in which the launcher looks up a relative `plugins` entry, in
// its order; the per-user ones only when their variables allow. Empty
// variables count as unset.
std::vector<std::string> plugin_directories(const char* xdg_data_home, const char* xdg_config_home,
                                            const char* home);

// Whether a file name is one of ours: libtrovex*.so.
bool is_trovex_library_name(std::string_view file_name);

// A trovex library found in a plugin directory, and what its header says.
struct PluginLibrary {
    std::string file_name;
    HeaderReading header;
};

// One plugin directory: its trovex libraries sorted by name, or the system
// error that kept it from being listed.
struct PluginDirectory {
    std::string path;
    std::variant<std::vector<PluginLibrary>, int> contents;
};

// Lists `path` and reads the header of each trovex library in it.
PluginDirectory survey_plugin_directory(const std::string& path);

// The lines for the user: one per directory without a library and one per
// library, then which entry the `plugins` list must have for each launcher.
std::string plugin_library_report(const std::vector<PluginDirectory>& directories);

}  // namespace trovex::check_config
