#include "boundary/plugin_name.hpp"

// Not the plugin's own, so that each line shows that the name is its library's.
const char trovex::boundary::PLUGIN_NAME[] = "probe";
