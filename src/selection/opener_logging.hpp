// The part of a selection that every kind shares: the log of what runs, the run
// of the opener utility, and the log of how it ended.
#pragma once

#include <string_view>

namespace trovex {

// [launcher thread] Logs the title and the argument, runs the opener with the
// argument, waits for it (at most OPENER_WAIT_LIMIT) and logs a failure.
void run_opener_logged(std::string_view title, std::string_view argument);

}  // namespace trovex
