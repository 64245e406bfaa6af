#include "common/common.hpp"
#include "logging/file_sink.hpp"
#include "logging/global_logger.hpp"
#include "logging/log_writer.hpp"
#include "logging/logging.hpp"

namespace trovex {

namespace {

constexpr const char* ALREADY_INSTALLED =
    "Unable to install global subscriber: a global logger has already been installed";

}  // namespace

LogGuard start_log_output(std::string_view directory, std::string_view log) {
    using namespace logging_detail;
    OpenedLogFile file = open_log_file(join_path(directory, log));
    if (const RunningLog* running = installed_log()) {
        // A re-initialisation naming the log in use keeps it; its writer goes on
        // while any guard of it remains.
        if (running->file == file.identity) {
            if (auto writer = running->writer.lock()) return LogGuard(std::move(writer));
        }
        throw LogSetupFailure(ALREADY_INSTALLED);
    }
    StartedWriter started = start_log_writer(std::move(file.sink));
    // On failure the new writer's guard is released on the way out, which shuts
    // its thread down; the logger installed earlier keeps its own file.
    if (!install_global_logger(std::move(started.writer), {file.identity, started.guard.worker()})) {
        throw LogSetupFailure(ALREADY_INSTALLED);
    }
    emit_event(LogLevel::Info, "Tracing initialized");
    return std::move(started.guard);
}

}  // namespace trovex
