// The one line of standard error on which a refresh on a terminal shows how
// far it has come, at most ten times a second.
#pragma once

#include <chrono>
#include <cstdint>

namespace trovex::index_command {

class ProgressLine {
public:
    // Shows nothing unless `shown`.
    explicit ProgressLine(bool shown);

    // [main thread] Shows the counts, unless the last update was less than a
    // tenth of a second ago.
    void update(std::uint64_t entries, std::uint64_t directories);

    // [main thread] Empties the line again, when anything was shown on it.
    void clear();

    // Seconds since the line was made.
    double elapsed_seconds() const;

private:
    using Clock = std::chrono::steady_clock;

    bool shown_;
    bool written_ = false;
    Clock::time_point start_;
    Clock::time_point last_;
};

}  // namespace trovex::index_command
