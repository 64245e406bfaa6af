// Prints a table of the log writer against spdlog's asynchronous logger: enqueue
// latency per event, sustained lines per second into the file, and the cost of a
// disabled event. Each case runs in a child process of its own.
//
// `logging_bench trovex|spdlog throughput|latency|disabled THREADS` runs one case in
// this process instead, for a profiler.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_cases.hpp"

namespace {

using trovex::bench::CaseResult;
using trovex::bench::CaseSettings;
using trovex::bench::Library;
using trovex::bench::Measure;

// Forks, lets the child run the case, and gets the CaseResult back through a pipe as raw bytes.
// That works because both sides are the same program and the struct holds only plain numbers; a
// string or vector added to it would need real serialising.
CaseResult run_in_child(Library library, Measure measure, int threads) {
    char pattern[] = "/tmp/trovex-logging-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        const CaseResult result = trovex::bench::run_case({library, measure, threads, pattern});
        if (write(pipe_ends[1], &result, sizeof result) != static_cast<ssize_t>(sizeof result)) _exit(1);
        // _exit skips the exit handlers and stdio flushing. The child inherits whatever table text
        // the parent has printed but not yet flushed, and a normal exit could write it a second
        // time.
        _exit(0);
    }
    // The parent's copy of the write end has to go before the read: while it is open, a child that
    // died without writing would leave the read waiting forever instead of seeing end of file.
    close(pipe_ends[1]);
    CaseResult result;
    // The result is a few dozen bytes, which a pipe passes in one piece, so one read is enough and
    // a shorter count means the child gave no result.
    const bool complete = read(pipe_ends[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    // Only after waitpid, since the child may be writing its log there until it ends; and before
    // the check below, so a failed case leaves no directory behind.
    std::filesystem::remove_all(pattern);
    if (!complete) {
        std::fprintf(stderr, "a benchmark case failed\n");
        std::exit(1);
    }
    return result;
}

const char* name_of(Library library) { return library == Library::Trovex ? "trovex" : "spdlog async"; }

// Needs three words after the program name, which main has checked by count. A library other than
// "spdlog" means trovex, and a measure other than "latency" or "disabled" means throughput.
int run_one_case(char** arguments) {
    const std::string library = arguments[1];
    const std::string measure = arguments[2];
    char pattern[] = "/tmp/trovex-logging-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const CaseResult result = trovex::bench::run_case(
        {library == "spdlog" ? Library::Spdlog : Library::Trovex,
         measure == "latency"    ? Measure::Latency
         : measure == "disabled" ? Measure::DisabledEvent
                                 : Measure::Throughput,
         std::atoi(arguments[3]), pattern});
    std::filesystem::remove_all(pattern);
    std::printf("lines written %llu of %llu in %.3f s; p50 %.0f ns, p99 %.0f ns; disabled %.2f ns\n",
                static_cast<unsigned long long>(result.lines_written),
                static_cast<unsigned long long>(result.events_emitted), result.seconds, result.p50_nanoseconds,
                result.p99_nanoseconds, result.nanoseconds_per_disabled_event);
    return 0;
}

}  // namespace

// The median of `repeats` runs, each metric on its own, the libraries taking turns
// so that a busy moment of the machine does not fall on one library alone.
struct Row {
    std::vector<double> p50, p99, p999, lines_per_second;
    std::uint64_t lines_written = 0, events_emitted = 0;
};

// Takes a copy, so the caller's order is untouched. With three values it gives index 1; with an
// even count, the upper of the middle two. The vector must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int main(int argument_count, char** arguments) {
    if (argument_count == 4) return run_one_case(arguments);
    constexpr int repeats = 3;
    const Library libraries[] = {Library::Trovex, Library::Spdlog};
    std::printf("Median of %d runs.\n\n", repeats);
    std::printf("| library | threads | p50 ns | p99 ns | p99.9 ns | lines/s into the file | lines written / emitted |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const int threads : {1, 4, 16}) {
        Row rows[2];
        for (int repeat = 0; repeat < repeats; ++repeat) {
            for (int which = 0; which < 2; ++which) {
                const CaseResult latency = run_in_child(libraries[which], Measure::Latency, threads);
                const CaseResult throughput = run_in_child(libraries[which], Measure::Throughput, threads);
                Row& row = rows[which];
                row.p50.push_back(latency.p50_nanoseconds);
                row.p99.push_back(latency.p99_nanoseconds);
                row.p999.push_back(latency.p999_nanoseconds);
                // Counts lines that reached the file, not events emitted, so dropped events do not
                // raise the rate.
                row.lines_per_second.push_back(static_cast<double>(throughput.lines_written) / throughput.seconds);
                row.lines_written = std::max(row.lines_written, throughput.lines_written);
                row.events_emitted = throughput.events_emitted;
            }
        }
        for (int which = 0; which < 2; ++which) {
            const Row& row = rows[which];
            std::printf("| %s | %d | %.0f | %.0f | %.0f | %.0f | %llu / %llu |\n", name_of(libraries[which]), threads,
                        median(row.p50), median(row.p99), median(row.p999), median(row.lines_per_second),
                        static_cast<unsigned long long>(row.lines_written),
                        static_cast<unsigned long long>(row.events_emitted));
        }
        // Shows each thread count's rows once they are ready, and leaves the buffer empty for the
        // forks that follow.
        std::fflush(stdout);
    }
    std::printf("\n| library | disabled event, ns |\n|---|---|\n");
    for (const Library library : libraries) {
        std::vector<double> costs;
        for (int repeat = 0; repeat < repeats; ++repeat) {
            costs.push_back(run_in_child(library, Measure::DisabledEvent, 1).nanoseconds_per_disabled_event);
        }
        std::printf("| %s | %.2f |\n", name_of(library), median(costs));
    }
    return 0;
}
