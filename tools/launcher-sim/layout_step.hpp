// The loader's layout step: comparing the plugin's type-layout graph with the
// launcher's own.
#pragma once

#include <optional>
#include <string>

namespace launcher_sim {

// The first difference between the plugin's graph and the launcher's, if any.
std::optional<std::string> check_plugin_layout(const void* plugin_root_layout);

// Prints the graph of the library at `path`; the process exit status.
int print_plugin_layout(const std::string& path);

}  // namespace launcher_sim
