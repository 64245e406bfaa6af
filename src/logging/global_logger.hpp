// The logger of the whole library: installed once, never removed or destroyed.
#pragma once

#include "logging/log_writer.hpp"

namespace trovex::logging_detail {

// [initialisation thread] Installs the logger that writes to `writer`, and with it
// sets LOG_MAX_LEVEL to INFO. Returns false, and leaves everything as it was,
// when a logger is installed already or being installed; throws std::bad_alloc,
// leaving everything as it was too, when the logger cannot be built.
bool install_global_logger(LogWriter writer);

}  // namespace trovex::logging_detail
