// The logger of the whole library: installed once, never removed or destroyed.
#pragma once

#include <memory>

#include "logging/file_sink.hpp"
#include "logging/log_writer.hpp"

namespace trovex::logging_detail {

// The file that the installed logger writes to and the guards of its writer, so
// that a later start of the log output naming the same file can keep it.
struct RunningLog {
    FileIdentity file;
    std::weak_ptr<LogGuard::Worker> writer;
};

// [initialisation thread] Installs the logger that writes to `writer`, and with it
// sets LOG_MAX_LEVEL to INFO. Returns false, and leaves everything as it was,
// when a logger is installed already or being installed; throws std::bad_alloc,
// leaving everything as it was too, when the logger cannot be built.
bool install_global_logger(LogWriter writer, RunningLog log);

// [any thread] The log of the installed logger; none until one is installed.
const RunningLog* installed_log();

}  // namespace trovex::logging_detail
