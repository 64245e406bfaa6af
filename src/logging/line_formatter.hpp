// Turns one event into one line of the log file, colour sequences included.
#pragma once

#include <string>

#include "logging/logging.hpp"
#include "logging/wall_clock.hpp"

namespace trovex::logging_detail {

// Appends `moment` as a UTC timestamp, "2024-05-17T09:41:07.123456Z": microseconds
// truncated, 27 characters for the years 0 to 9999.
void append_timestamp(std::string& out, WallClockTime moment);

// The fixed line layout: dim timestamp, coloured level, dim target `trovex`, the
// message unchanged, one line feed.
class LineFormatter {
public:
    using Clock = WallClockTime (*)();

    constexpr explicit LineFormatter(Clock clock = read_wall_clock) : clock_(clock) {}

    // [any thread] Appends the whole line of an event to `out`; the message is
    // written by `write_message` from `parts`.
    void format(std::string& out, LogLevel level, MessageWriter write_message, const void* parts) const;

private:
    Clock clock_;
};

}  // namespace trovex::logging_detail
