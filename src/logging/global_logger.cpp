#include "logging/global_logger.hpp"

#include <exception>
#include <new>
#include <string>

#include "logging/line_formatter.hpp"

namespace trovex {

constinit std::atomic<std::uint8_t> LOG_MAX_LEVEL{LOG_LEVEL_OFF};

namespace logging_detail {
namespace {

struct Logger {
    LineFormatter formatter;
    LogWriter writer;
    RunningLog log;
};

enum class InstallState : std::uint8_t { Empty, Installing, Installed };

constinit std::atomic<InstallState> GLOBAL_LOGGER_STATE{InstallState::Empty};
// Never destroyed: threads may still log while the process runs its exit
// handlers and static destructors. Published by the Installed state.
constinit const Logger* GLOBAL_LOGGER = nullptr;

}  // namespace

bool install_global_logger(LogWriter writer, RunningLog log) {
    InstallState expected = InstallState::Empty;
    if (!GLOBAL_LOGGER_STATE.compare_exchange_strong(expected, InstallState::Installing, std::memory_order_acq_rel)) {
        return false;
    }
    try {
        GLOBAL_LOGGER = new Logger{LineFormatter(), std::move(writer), std::move(log)};
    } catch (...) {
        // Nothing was installed: a later attempt may succeed.
        GLOBAL_LOGGER_STATE.store(InstallState::Empty, std::memory_order_release);
        throw;
    }
    GLOBAL_LOGGER_STATE.store(InstallState::Installed, std::memory_order_release);
    LOG_MAX_LEVEL.store(static_cast<std::uint8_t>(LogLevel::Info), std::memory_order_relaxed);
    return true;
}

const RunningLog* installed_log() {
    if (GLOBAL_LOGGER_STATE.load(std::memory_order_acquire) != InstallState::Installed) return nullptr;
    return &GLOBAL_LOGGER->log;
}

void write_event(LogLevel level, MessageWriter write_message, const void* parts) {
    if (GLOBAL_LOGGER_STATE.load(std::memory_order_acquire) != InstallState::Installed) return;
    if (level < LogLevel::Info) return;  // the logger's level filter
    // Reused from event to event, so formatting allocates nothing once warmed up.
    thread_local std::string line;
    line.clear();
    const Logger& logger = *GLOBAL_LOGGER;
    try {
        logger.formatter.format(line, level, write_message, parts);
        logger.writer.write_line(line);
    } catch (const std::exception&) {
        // Logging never fails toward the caller: an event that cannot be built or
        // copied (memory exhausted) is dropped like one that finds the queue full.
    }
}

}  // namespace logging_detail
}  // namespace trovex
