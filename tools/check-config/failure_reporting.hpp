// How the check ends when it cannot finish: with one line that says why and
// its own exit status, never an abort.
#pragma once

#include <functional>

namespace trovex::check_config {

// Runs `check` and returns its exit status. A failure that escapes it, or a
// report that cannot be written to standard output, is told on standard error
// in one line and ends it with CHECK_FAILED.
int run_reporting_failures(const std::function<int()>& check);

}  // namespace trovex::check_config
