// Placeholder until the log output exists: every event is discarded.
#include "logging/logging.hpp"

namespace trovex {

constinit std::atomic<std::uint8_t> LOG_MAX_LEVEL{LOG_LEVEL_OFF};

struct LogGuard::Worker {};
LogGuard::LogGuard(std::unique_ptr<Worker> worker) : worker_(std::move(worker)) {}
LogGuard::LogGuard(LogGuard&&) noexcept = default;
LogGuard& LogGuard::operator=(LogGuard&&) noexcept = default;
LogGuard::~LogGuard() = default;

LogGuard start_log_output(std::string_view, std::string_view) {
    throw LogSetupFailure("Failed to open log: not available yet");
}

namespace logging_detail {
void write_event(LogLevel, MessageWriter, const void*) {}
}  // namespace logging_detail

}  // namespace trovex
