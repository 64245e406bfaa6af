// The real-time clock, read for the timestamp of every line.
#pragma once

#include <cstdint>

namespace trovex::logging_detail {

// A moment as seconds since 1970-01-01T00:00:00Z plus nanoseconds (0 to 999999999).
struct WallClockTime {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
};

// [any thread] Reads the system's real-time clock.
WallClockTime read_wall_clock();

}  // namespace trovex::logging_detail
