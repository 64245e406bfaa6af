/*
 * Reads CLOCK_REALTIME, which follows changes of the system time, so a later reading can be
 * smaller.
 */
#include "logging/wall_clock.hpp"

#include <time.h>

namespace trovex::logging_detail {

WallClockTime read_wall_clock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec)};
}

}  // namespace trovex::logging_detail
