#include "boundary/plugin_name.hpp"

// The boundary's lines on standard error, and the core's own, start with it.
const char trovex::boundary::PLUGIN_NAME[] = "trovex";
