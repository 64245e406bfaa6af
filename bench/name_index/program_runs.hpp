// Whole runs of a program, timed, with the peak memory the system counted.
#pragma once

#include <string>
#include <vector>

namespace trovex::name_index_bench {

struct ProgramTiming {
    double seconds = 0;
    long peak_kilobytes = 0;
    int exit_status = -1;
};

// Runs `arguments` (the program's path first) with `environment` added to this
// process's, output to /dev/null, and waits for it.
ProgramTiming run_timed(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

}  // namespace trovex::name_index_bench
