#include <variant>

#include "common/common.hpp"
#include "logging/file_sink.hpp"
#include "logging/global_logger.hpp"
#include "logging/log_writer.hpp"
#include "logging/logging.hpp"
#include "logging/os_error.hpp"

namespace trovex {

LogGuard start_log_output(std::string_view directory, std::string_view log) {
    using namespace logging_detail;
    auto opened = open_log_file(join_path(directory, log));
    if (const auto* failure = std::get_if<OpenFailure>(&opened)) {
        throw LogSetupFailure("Failed to open log: " + os_error_record(failure->os_error));
    }
    StartedWriter started = start_log_writer(std::move(std::get<std::unique_ptr<FileSink>>(opened)));
    // On failure the new writer's guard is released on the way out, which shuts
    // its thread down; the logger installed earlier keeps its own file.
    if (!install_global_logger(std::move(started.writer))) {
        throw LogSetupFailure("Unable to install global subscriber: a global logger has already been installed");
    }
    emit_event(LogLevel::Info, "Tracing initialized");
    return std::move(started.guard);
}

}  // namespace trovex
