/*
 * Turns the real log file back into level and message pairs that a test can compare. The one
 * EventLog starts the log output in a fresh temporary directory; each read then emits a marker
 * event and polls the file until the marker's line appears. lines_seen_ carries the read position
 * from call to call, so events() returns what came after the previous events() or skip_to_end(),
 * and hands out no line twice.
 */
#include "event_log.hpp"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "logging/logging.hpp"

namespace trovex::testing_support {
namespace {

constexpr std::string_view FILE_NAME = "events.log";
constexpr std::string_view MARKER = "-- end of the test's events --";
constexpr auto DEADLINE = std::chrono::seconds(30);

// The line without its ECMA-48 colour sequences (ESC [ ... m).
std::string without_colours(std::string_view line) {
    std::string plain;
    for (std::size_t index = 0; index < line.size(); ++index) {
        if (line[index] == '\x1b') {
            const std::size_t end = line.find('m', index);
            // A colour sequence without its closing 'm' drops the rest of the line.
            if (end == std::string_view::npos) break;
            index = end;
            continue;
        }
        plain.push_back(line[index]);
    }
    return plain;
}

// "<timestamp> <level, five wide> trovex: <message>"
LoggedEvent parse(std::string_view line) {
    const std::string plain = without_colours(line);
    // In "T  INFO trovex: hi" the first space is at 1, so the level field is 2 to 6 (" INFO"), the
    // target follows at 7 and the message starts at 16.
    const std::size_t level_start = plain.find(' ') + 1;
    std::string level = plain.substr(level_start, 5);
    level.erase(0, level.find_first_not_of(' '));
    const std::string_view target = " trovex: ";
    const std::size_t message_start = level_start + 5 + target.size();
    // A line of another shape is kept whole under level "?", so it shows up in a comparison
    // instead of vanishing.
    if (plain.compare(level_start + 5, target.size(), target) != 0) return {"?", plain};
    return {level, plain.substr(message_start)};
}

}  // namespace

void PrintTo(const LoggedEvent& event, std::ostream* out) { *out << event.level << " \"" << event.message << '"'; }

EventLog& EventLog::instance() {
    // Never destroyed, like the plugin's own state: the writer runs until exit.
    static EventLog* const log = new EventLog;
    return *log;
}

EventLog::EventLog() {
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // directory's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "trovex-events-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    guard_ = std::make_unique<LogGuard>(start_log_output(directory_.string(), FILE_NAME));
    // The file may still be written to while the process ends; unlinking it then
    // is harmless.
    static const std::filesystem::path* const removed_at_exit = &directory_;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(*removed_at_exit, ignored);
    });
    skip_to_end();
}

std::vector<std::string> EventLog::lines() const {
    std::ifstream file(directory_ / FILE_NAME, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> complete;
    std::size_t start = 0;
    // Text after the last newline is left out: the writer may still be in the middle of that line.
    for (std::size_t end = content.find('\n'); end != std::string::npos; end = content.find('\n', start)) {
        complete.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return complete;
}

void EventLog::skip_to_end() { events(); }

std::vector<LoggedEvent> EventLog::events() {
    emit_event(LogLevel::Info, MARKER);
    const auto deadline = std::chrono::steady_clock::now() + DEADLINE;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> all = lines();
        // Each poll starts again at lines_seen_ with an empty list. The position moves only once
        // the marker is found, so lines gathered by an unfinished attempt are neither lost nor
        // doubled.
        std::vector<LoggedEvent> events;
        for (std::size_t index = lines_seen_; index < all.size(); ++index) {
            LoggedEvent event = parse(all[index]);
            if (event.message == MARKER) {
                lines_seen_ = index + 1;
                return events;
            }
            events.push_back(std::move(event));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("the log did not show the marker in time");
}

}  // namespace trovex::testing_support
