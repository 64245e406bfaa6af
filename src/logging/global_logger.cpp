#include "logging/global_logger.hpp"

#include <exception>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "logging/line_formatter.hpp"

namespace trovex {

constinit std::atomic<std::uint8_t> LOG_MAX_LEVEL{LOG_LEVEL_OFF};

namespace logging_detail {
namespace {

// The writer that the logger writes to, and what tells whether a later start of
// the log output can keep it.
struct RunningLog {
    LogWriter writer;
    FileIdentity file;
    std::weak_ptr<LogGuard::Worker> guarded;
};

struct GlobalLogger {
    // Shared to queue one line, so that emitting threads do not wait for each
    // other, and held alone only to re-point the logger: nothing waits under it.
    // The line queue's own lock is taken inside it, never around it.
    std::shared_mutex lock;
    RunningLog* running = nullptr;  // owned; none until the first log has started
};

// Never destroyed: threads may still log while the process runs its exit
// handlers and static destructors.
static_assert(std::is_trivially_destructible_v<GlobalLogger>);
constinit GlobalLogger GLOBAL_LOGGER;

constinit const LineFormatter FORMATTER;

}  // namespace

std::optional<LogGuard> guard_of_running_writer(FileIdentity file) {
    const std::shared_lock lock(GLOBAL_LOGGER.lock);
    const RunningLog* running = GLOBAL_LOGGER.running;
    if (running == nullptr || running->file != file) return std::nullopt;
    std::shared_ptr<LogGuard::Worker> guarded = running->guarded.lock();
    if (!guarded) return std::nullopt;  // its last guard is gone: the writer has ended or is ending
    return LogGuard(std::move(guarded));
}

void point_global_logger(LogWriter writer, FileIdentity file, std::weak_ptr<LogGuard::Worker> guarded) {
    auto fresh = std::make_unique<RunningLog>(RunningLog{std::move(writer), file, std::move(guarded)});
    std::unique_ptr<RunningLog> earlier;
    {
        const std::lock_guard lock(GLOBAL_LOGGER.lock);
        earlier.reset(std::exchange(GLOBAL_LOGGER.running, fresh.release()));
    }
    // The earlier writer loses the logger's sending end here; its own guards end it.
    LOG_MAX_LEVEL.store(static_cast<std::uint8_t>(LogLevel::Info), std::memory_order_relaxed);
}

void write_event(LogLevel level, MessageWriter write_message, const void* parts) {
    if (level < LogLevel::Info) return;  // the logger's level filter
    // Reused from event to event, so formatting allocates nothing once warmed up.
    thread_local std::string line;
    line.clear();
    try {
        FORMATTER.format(line, level, write_message, parts);
        const std::shared_lock lock(GLOBAL_LOGGER.lock);
        if (GLOBAL_LOGGER.running != nullptr) GLOBAL_LOGGER.running->writer.write_line(line);
    } catch (const std::exception&) {
        // Logging never fails toward the caller: an event that cannot be built or
        // copied (memory exhausted) is dropped like one that finds the queue full.
    }
}

}  // namespace logging_detail
}  // namespace trovex
