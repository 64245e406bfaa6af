// The plugin's log: events, their level filter, and the optional log file that a
// non-blocking writer thread fills.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace trovex {

enum class LogLevel : std::uint8_t { Trace = 0, Debug = 1, Info = 2, Warn = 3, Error = 4 };

// The maximum level's value while no log output has been started.
inline constexpr std::uint8_t LOG_LEVEL_OFF = 5;

// An event is written only when its level is not below this: OFF until the log
// output has been started, INFO afterwards.
extern std::atomic<std::uint8_t> LOG_MAX_LEVEL;

// A failure of the log set-up that ends the initialisation step.
class LogSetupFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A guard of the log writer thread. Guards of one writer share it: releasing the
// last of them shuts the writer down.
class LogGuard {
public:
    struct Worker;
    explicit LogGuard(std::shared_ptr<Worker> worker);
    LogGuard(LogGuard&&) noexcept;
    LogGuard& operator=(LogGuard&&) noexcept;
    // [initialisation thread] The last guard of a writer asks the writer thread to
    // end after what is queued, waiting at most 100 ms plus 1 s; the thread itself
    // is not waited for.
    ~LogGuard();

    // What the guards of this writer share, for making another one.
    const std::shared_ptr<Worker>& worker() const { return worker_; }

private:
    std::shared_ptr<Worker> worker_;
};

// [initialisation thread] Opens `log` below `directory` for appending, starts a
// writer thread on it, points the logger there and emits "Tracing initialized".
// When the logger already writes to that very file (the same device and inode as
// the path names now) and its writer runs, returns another guard of that writer
// instead. Throws LogSetupFailure when the file cannot be opened or is not a
// regular file, or the thread cannot start; the logger is then left as it was.
LogGuard start_log_output(std::string_view directory, std::string_view log);

namespace logging_detail {

using MessageWriter = void (*)(std::string& out, const void* parts);

// [any thread] Formats and queues one enabled event.
void write_event(LogLevel level, MessageWriter write_message, const void* parts);

inline void append_part(std::string& out, std::string_view text) { out.append(text); }

// A part that builds its own text, only once the event is known to be enabled.
template <class Part>
    requires requires(const Part& part, std::string& out) { part.append_to(out); }
void append_part(std::string& out, const Part& part) {
    part.append_to(out);
}

}  // namespace logging_detail

// [any thread] Emits an event whose message is its parts one after another. A
// disabled event costs one relaxed load and one comparison; nothing is built.
template <class... Parts>
void emit_event(LogLevel level, const Parts&... parts) {
    if (static_cast<std::uint8_t>(level) < LOG_MAX_LEVEL.load(std::memory_order_relaxed)) return;
    const auto write_parts = [&](std::string& out) { (logging_detail::append_part(out, parts), ...); };
    using WriteParts = decltype(write_parts);
    logging_detail::write_event(
        level, [](std::string& out, const void* context) { (*static_cast<const WriteParts*>(context))(out); },
        &write_parts);
}

}  // namespace trovex
