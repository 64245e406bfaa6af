// The name of the plugin that the boundary serves, which starts each line the
// boundary writes to standard error. The plugin library defines it
// (src/lib/shared/plugin_name.cpp); the boundary itself names no plugin.
#pragma once

namespace trovex::boundary {

extern const char PLUGIN_NAME[];

}  // namespace trovex::boundary
