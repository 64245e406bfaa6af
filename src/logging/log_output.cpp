#include "common/common.hpp"
#include "logging/file_sink.hpp"
#include "logging/global_logger.hpp"
#include "logging/log_writer.hpp"
#include "logging/logging.hpp"

namespace trovex {

LogGuard start_log_output(std::string_view directory, std::string_view log) {
    using namespace logging_detail;
    OpenedLogFile file = open_log_file(join_path(directory, log));
    // A reset naming the file that the running writer writes keeps that writer,
    // and the lines queued for it; this descriptor is closed again.
    if (std::optional<LogGuard> kept = guard_of_running_writer(file.identity)) return std::move(*kept);
    StartedWriter started = start_log_writer(std::move(file.sink));
    // Any earlier writer ends once the State holding its guard is replaced,
    // after writing what was queued before this point.
    point_global_logger(std::move(started.writer), file.identity, started.guard.worker());
    emit_event(LogLevel::Info, "Tracing initialized");
    return std::move(started.guard);
}

}  // namespace trovex
