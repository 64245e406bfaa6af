// Prints a library's type-layout graph, as the loader's dump shows it.
#pragma once

#include <string>

namespace launcher_sim {

// Prints the graph of the library at `path`; the process exit status.
int print_plugin_layout(const std::string& path);

}  // namespace launcher_sim
