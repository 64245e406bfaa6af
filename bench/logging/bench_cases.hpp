// One measured case of the logging benchmark, run in a process of its own so that
// each case has a fresh global logger.
#pragma once

#include <cstdint>
#include <string>

namespace trovex::bench {

enum class Library { Trovex, Spdlog };
enum class Measure { Throughput, Latency, DisabledEvent };

struct CaseSettings {
    Library library;
    Measure measure;
    int threads;
    std::string directory;  // where the case's log file goes
};

struct CaseResult {
    std::uint64_t events_emitted = 0;
    std::uint64_t lines_written = 0;
    double seconds = 0;          // from the first event until every line is in the file
    double p50_nanoseconds = 0;  // per event, as the emitting thread sees it
    double p99_nanoseconds = 0;
    double p999_nanoseconds = 0;
    double nanoseconds_per_disabled_event = 0;
};

// Runs one case in the calling process; it installs that library's logger.
CaseResult run_case(const CaseSettings& settings);

}  // namespace trovex::bench
