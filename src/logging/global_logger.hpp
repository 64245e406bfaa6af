// The logger of the whole library: never destroyed, and pointed at the writer of
// the log that the latest start of the log output named.
#pragma once

#include <memory>
#include <optional>

#include "logging/file_sink.hpp"
#include "logging/log_writer.hpp"

namespace trovex::logging_detail {

// [initialisation thread] Another guard of the writer that the logger writes to,
// when that writer still runs and writes to `file`; none otherwise.
std::optional<LogGuard> guard_of_running_writer(FileIdentity file);

// [initialisation thread] Points the logger at `writer`, which writes to `file`
// and whose guards share `guarded`: every line emitted from then on goes there.
// The first call sets LOG_MAX_LEVEL to INFO. Throws std::bad_alloc, leaving the
// logger as it was, when memory is short.
void point_global_logger(LogWriter writer, FileIdentity file, std::weak_ptr<LogGuard::Worker> guarded);

}  // namespace trovex::logging_detail
