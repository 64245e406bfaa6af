// Selecting a result end to end against a bare spawn and wait of the same fake
// opener, the expansion of a typical argument, and the expansion of a text of
// nothing but unclosed "${", whose time must grow as its length does.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "selection/selection.hpp"

extern char** environ;

namespace {

// A trovex that does nothing, first on PATH for the whole run.
class QuietOpener {
public:
    // mkdtemp replaces the X's in pattern in place, so the string holds the real directory name
    // afterwards. Each new opener goes in front of any earlier one on PATH, so the newest script
    // is the one found.
    QuietOpener() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trovex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        directory_ = pattern;
        const std::filesystem::path script = directory_ / "trovex";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // and no longer open for writing before anything runs it.
        std::ofstream(script) << "#!/bin/sh\nexit 0\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = getenv("PATH");
        setenv("PATH", (directory_.string() + ":" + (path != nullptr ? path : "")).c_str(), 1);
    }
    ~QuietOpener() {
        std::error_code ignored;
        // The error_code overload reports failure through its argument, so a failed removal cannot
        // throw out of the destructor.
        std::filesystem::remove_all(directory_, ignored);
    }

private:
    std::filesystem::path directory_;
};

void BM_OpenSelection(benchmark::State& state) {
    const QuietOpener opener;
    setenv("HOME", "/home/ana", 1);
    for (auto _ : state) trovex::open_selection(":open ~/notes.pdf", " ~/notes.pdf");
}
// The work happens largely in a child process, whose CPU time is not this thread's, so wall time
// is what gets measured.
BENCHMARK(BM_OpenSelection)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareSpawnAndWait(benchmark::State& state) {
    const QuietOpener opener;
    // The path is already written out in full, so this baseline pays for no expansion.
    char program[] = "trovex", subcommand[] = "open", argument[] = "/home/ana/notes.pdf";
    char* const arguments[] = {program, subcommand, argument, nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0) {
            state.SkipWithError("posix_spawnp failed");
            // SkipWithError does not leave the loop by itself, hence the break.
            break;
        }
        int status = 0;
        // Waiting puts the child's whole run inside the iteration and reaps it, so no zombies pile
        // up over thousands of iterations.
        waitpid(child, &status, 0);
    }
}
BENCHMARK(BM_BareSpawnAndWait)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ExpandArgument(benchmark::State& state) {
    setenv("HOME", "/home/ana", 1);
    setenv("USER", "ana", 1);
    unsetenv("X");
    for (auto _ : state) {
        trovex::ExpansionResult result = trovex::expand_argument("~/docs/$USER/${X:-y}.pdf");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ExpandArgument);

void BM_ExpandUnclosedBraces(benchmark::State& state) {
    std::string input;
    // Each pass appends two bytes, so the input is range(0) bytes long: 32768 gives 16384 pairs.
    for (std::int64_t index = 0; index < state.range(0) / 2; ++index) input += "${";
    for (auto _ : state) {
        trovex::ExpansionResult result = trovex::expand_argument(input);
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// The lengths run 32768, 65536, 131072 and 262144; Complexity without an argument fits the growth
// curve that matches these timings best.
BENCHMARK(BM_ExpandUnclosedBraces)->RangeMultiplier(2)->Range(1 << 15, 1 << 18)->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
