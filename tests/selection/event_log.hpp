// Reads back the events that the code under test emits, through the real log
// output started in a temporary directory.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "logging/logging.hpp"

namespace trovex::testing_support {

// One line of the log without its timestamp and colour sequences.
struct LoggedEvent {
    std::string level;  // "INFO" or "ERROR", ...
    std::string message;
    bool operator==(const LoggedEvent&) const = default;
};

// Prints an event readably in test failures.
void PrintTo(const LoggedEvent& event, std::ostream* out);

class EventLog {
public:
    // [any thread] The log of this test process, started on first use: a process
    // can install its logger only once.
    static EventLog& instance();

    // Forgets the events so far: later calls of events() see only newer ones.
    void skip_to_end();

    // Emits a marker event, waits (with a generous deadline) until the writer has
    // put it into the file, and returns the events before it since the last
    // skip_to_end().
    std::vector<LoggedEvent> events();

private:
    EventLog();
    std::vector<std::string> lines() const;

    std::filesystem::path directory_;
    std::unique_ptr<LogGuard> guard_;
    std::size_t lines_seen_ = 0;
};

}  // namespace trovex::testing_support
