// The opener utility `trovex`: opens a path or an address with the application
// that the desktop's associations choose (`trovex open`), or tells which one and
// how (`trovex query`).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace trovex::opener_utility {

// What a run of `trovex` ends with.
struct Outcome {
    int exit_status;
    std::string output;      // for standard output
    std::string error_line;  // for standard error: empty, or one line
};

// [main thread] Runs `trovex` with the arguments after the program's name, once
// keep_desktop_access_local() has prepared the process.
Outcome run_opener_utility(std::span<const std::string_view> arguments);

}  // namespace trovex::opener_utility
