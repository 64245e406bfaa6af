// `trovex index` on trees from make-home-tree, side by side in one run with the
// floors (a bare getdents64 walk, a bare statx of every directory, one thread
// each) and the anchors (plocate's updatedb, fd's parallel walk), warm cache.
// usage: name_index_bench [ENTRIES...]   (default: 100000 1000000)
// Trees are made in $BENCH_TREES (default /var/tmp) and kept for later runs.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "name_index/index_file.hpp"
#include "program_runs.hpp"
#include "system_floors.hpp"

namespace {

using namespace trovex::name_index_bench;
using Clock = std::chrono::steady_clock;

constexpr int RUNS = 5;

double seconds_of(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes a copy to sort. Five values give the third smallest; an even count gives the upper of the
// middle two, as 1000 openings give the value at index 500. An empty vector is not allowed.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double median_seconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) times.push_back(seconds_of(work));
    return median(times);
}

// The time is the median of the runs, but the memory is the highest peak among them.
struct Timings {
    double median_seconds = 0;
    long peak_kilobytes = 0;
};

// Runs the program `runs` times, `before` ahead of each run outside the timing.
Timings program_timings(int runs, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                        const std::function<void(int)>& before = {}) {
    std::vector<double> times;
    Timings timings;
    for (int run = 0; run < runs; ++run) {
        if (before) before(run);
        const ProgramTiming timing = run_timed(arguments, environment);
        // A failing run is only reported on stderr; the remaining runs and the table still go
        // ahead.
        if (timing.exit_status != 0) std::fprintf(stderr, "%s failed: %d\n", arguments[0].c_str(), timing.exit_status);
        times.push_back(timing.seconds);
        timings.peak_kilobytes = std::max(timings.peak_kilobytes, timing.peak_kilobytes);
    }
    timings.median_seconds = median(times);
    return timings;
}

// Gives the tree's path, making it on first use. The entry count is part of the name, so each size
// has its own tree, and one that exists is taken as it stands.
std::string tree_for(long entries) {
    const char* trees = std::getenv("BENCH_TREES");
    const std::string root = std::string(trees != nullptr ? trees : "/var/tmp") + "/trovex-index-bench-" + std::to_string(entries);
    if (!std::filesystem::exists(root)) {
        std::fprintf(stderr, "making %s\n", root.c_str());
        // The generator's output goes to stderr, which keeps stdout to the table alone.
        if (std::system((std::string(MAKE_HOME_TREE) + " " + root + " " + std::to_string(entries) + " 1 >&2").c_str()) != 0)
            throw std::runtime_error("make-home-tree failed");
    }
    return root;
}

struct stat status_of(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status;
}

std::string milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ms", seconds * 1000);
    return text;
}

// Above 1 means trovex took more: 0.15 s against 0.10 s gives "1.50×".
std::string ratio(double ours, double theirs) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", ours / theirs);
    return text;
}

void row(const std::string& figure, const std::string& ours, const std::string& anchor, const std::string& goal) {
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), ours.c_str(), anchor.c_str(), goal.c_str());
}

// Takes the figures for one tree size first and prints afterwards, as rows combine figures from
// different steps. The steps depend on each other: the builds leave an index for the refreshes,
// and the runs with changes come after the unchanged ones, whose time is subtracted from theirs.
void bench_tree(long entries) {
    const std::string root = tree_for(entries);
    const std::string work = std::filesystem::temp_directory_path() / ("trovex-index-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work + "/config");
    // The stream is a temporary, closed at the end of the statement, so the file is written out
    // before trovex starts.
    std::ofstream(work + "/config/trovex.obn") << "(prefix: \":open\", find_roots: [r\"" << root
                                                << "\"], find_hidden: true)\n";
    // Has to agree with XDG_CACHE_HOME below: this path is deleted before each build, examined
    // after refreshes and opened directly.
    const std::string index = work + "/cache/trovex/index";
    const std::vector<std::string> trovex = {TROVEX_OPENER, "index", "--quiet", "--threads", "1", "--config-dir",
                                             work + "/config"};
    const std::vector<std::string> trovex_threads = {TROVEX_OPENER, "index", "--quiet", "--threads", "4", "--config-dir",
                                                     work + "/config"};
    const std::vector<std::string> environment = {"XDG_CACHE_HOME=" + work + "/cache"};
    const std::string database = work + "/plocate.db";
    const std::vector<std::string> updatedb = {"/usr/bin/updatedb", "-l", "0", "-U", root, "-o", database,
                                               "--prunenames", "", "--prunepaths", "", "--prunefs", ""};

    // Warm the cache, then the floors.
    const std::uint64_t walked_entries = getdents_walk(root);
    const double walk = median_seconds(RUNS, [&] { getdents_walk(root); });
    // Listed outside the timing, so that the floor holds the statx calls and not the walk that
    // finds the directories.
    const std::vector<std::string> directories = directory_paths(root);
    statx_each(directories);
    const double statx = median_seconds(RUNS, [&] { statx_each(directories); });

    // Removing the index before each run makes every one a full build; the last one's index stays
    // for the refreshes.
    const Timings build = program_timings(3, trovex, environment, [&](int) { std::filesystem::remove(index); });
    const Timings plocate_build = program_timings(3, updatedb, {}, [&](int) { std::filesystem::remove(database); });
    // Nothing is removed here, so updatedb finds the database of the run before.
    const Timings plocate_again = program_timings(3, updatedb, {});

    run_timed(trovex, environment);  // settles what the build found changed within its last second
    // The reference for the check below, taken after the settling run because that one may itself
    // rewrite the file.
    const struct stat settled = status_of(index);
    const Timings unchanged = program_timings(RUNS, trovex, environment);
    const Timings unchanged_threads = program_timings(RUNS, trovex_threads, environment);
    const struct stat after = status_of(index);
    // A replaced file would normally have another inode, and one rewritten in place another
    // modification time, so both must match, to the nanosecond.
    const bool untouched = settled.st_ino == after.st_ino && settled.st_mtim.tv_sec == after.st_mtim.tv_sec &&
                           settled.st_mtim.tv_nsec == after.st_mtim.tv_nsec;

    const std::string changed_directory = root + "/Documents";
    // Replaces 100 files under new names, so the directory's modification time moves while its
    // number of entries stays the same after the first run. Run 3 deletes trovex-bench-0-2 and
    // creates trovex-bench-0-3, and so on for the others; run 0 has nothing to delete.
    const auto change = [&](int run) {
        for (int file = 0; file < 100; ++file) {
            const std::string name = changed_directory + "/trovex-bench-" + std::to_string(file) + "-";
            if (run > 0) std::filesystem::remove(name + std::to_string(run - 1));
            std::ofstream(name + std::to_string(run));
        }
    };
    const Timings changed = program_timings(RUNS, trovex, environment, change);
    // Numbering goes on where the first series stopped: run 0 here is 5 and deletes the files of
    // run 4. Starting again at 0 would leave those in place beside the new ones.
    const Timings changed_threads =
        program_timings(RUNS, trovex_threads, environment, [&](int run) { change(RUNS + run); });
    // The last run was number 9 (2 × 5 − 1), so only its files are left. The tree is kept for
    // later benchmarks and has to go back to its former entries.
    for (int file = 0; file < 100; ++file)
        std::filesystem::remove(changed_directory + "/trovex-bench-" + std::to_string(file) + "-" +
                                std::to_string(2 * RUNS - 1));
    // Brings the index in line with the restored tree before it is opened and its size is taken.
    run_timed(trovex, environment);

    std::vector<double> opens;
    std::uint32_t indexed = 0;
    std::uint32_t indexed_directories = 0;
    for (int run = 0; run < 1000; ++run) {
        opens.push_back(seconds_of([&] {
            // `opened` is destroyed inside the lambda, so what closing costs is part of the time.
            auto opened = trovex::name_index::MappedIndex::open(index);
            if (const auto* mapped = std::get_if<trovex::name_index::MappedIndex>(&opened)) {
                indexed = mapped->view().entry_count();
                indexed_directories = mapped->view().directory_count();
            }
        }));
    }
    const double open = median(opens);
    const double size = static_cast<double>(status_of(index).st_size);
    const double plocate_size = static_cast<double>(status_of(database).st_size);
    const Timings fd = program_timings(3, {"/usr/bin/fdfind", "--unrestricted", "--no-follow", ".", root}, {});

    std::printf("\n### %ld entries (%u indexed in %u directories; the walk sees %llu), warm cache, trovex on one thread "
                "(on four where said)\n\n",
                entries, indexed, indexed_directories, static_cast<unsigned long long>(walked_entries));
    std::printf("| figure | trovex index | floor and anchors in the same run | goal |\n|---|---|---|---|\n");
    // Reused for several rows. `row` prints at once, so the text may be overwritten afterwards;
    // where two cells are formatted, the first is copied into `ours` before the second replaces
    // it.
    char text[256];
    std::snprintf(text, sizeof text, "getdents64 walk %s (%s); updatedb %s (%s); fd, parallel, %s", milliseconds(walk).c_str(),
                  ratio(build.median_seconds, walk).c_str(), milliseconds(plocate_build.median_seconds).c_str(),
                  ratio(build.median_seconds, plocate_build.median_seconds).c_str(),
                  milliseconds(fd.median_seconds).c_str());
    row("full build from nothing, including writing", milliseconds(build.median_seconds), text, "≤ 2× the walk");
    std::snprintf(text, sizeof text, "statx of every directory %s (%s); updatedb again %s", milliseconds(statx).c_str(),
                  ratio(unchanged.median_seconds, statx).c_str(), milliseconds(plocate_again.median_seconds).c_str());
    row("refresh, nothing changed", milliseconds(unchanged.median_seconds) + (untouched ? ", file untouched" : ", FILE REWRITTEN"),
        text, "≤ 2× statx; file untouched");
    std::snprintf(text, sizeof text, "%s (%s statx)", milliseconds(unchanged_threads.median_seconds).c_str(),
                  ratio(unchanged_threads.median_seconds, statx).c_str());
    row("refresh, nothing changed, four threads", text, "", "");
    // The difference is the cost of the change alone. With a statx floor of 10 ms the goal printed
    // is 22 ms.
    std::snprintf(text, sizeof text, "nothing changed + %s; 2× statx + 2 ms = %s",
                  milliseconds(changed.median_seconds - unchanged.median_seconds).c_str(),
                  milliseconds(2 * statx + 0.002).c_str());
    row("refresh, one directory of 100 entries changed", milliseconds(changed.median_seconds), text, "≤ 2× statx + 2 ms");
    std::snprintf(text, sizeof text, "nothing changed + %s",
                  milliseconds(changed_threads.median_seconds - unchanged_threads.median_seconds).c_str());
    row("refresh, one directory of 100 entries changed, four threads", milliseconds(changed_threads.median_seconds),
        text, "");
    std::snprintf(text, sizeof text, "%.1f bytes per entry (%.1f MB)", size / indexed, size / 1e6);
    std::string ours = text;
    // Divided by trovex's entry count, not plocate's own, so both figures share one denominator.
    std::snprintf(text, sizeof text, "plocate %.1f bytes per entry", plocate_size / indexed);
    row("index size", ours, text, "≤ 32 bytes per entry");
    std::snprintf(text, sizeof text, "%.1f µs", open * 1e6);
    row("opening for reading (open, mmap, checks)", text, "", "≤ 100 µs");
    std::snprintf(text, sizeof text, "build %.1f MB (%.2f× the index); refresh %.1f MB, %.1f MB with a change", build.peak_kilobytes / 1e3,
                  build.peak_kilobytes * 1e3 / size, unchanged.peak_kilobytes / 1e3, changed.peak_kilobytes / 1e3);
    ours = text;
    std::snprintf(text, sizeof text, "updatedb %.1f MB", plocate_build.peak_kilobytes / 1e3);
    row("peak memory", ours, text, "≤ 2× the index");
    // Takes the configuration, index and plocate database with it; the tree lies elsewhere and
    // stays.
    std::filesystem::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int at = 1; at < argc; ++at) sizes.push_back(std::atol(argv[at]));
    // Sizes given on the command line replace both defaults.
    if (sizes.empty()) sizes = {100'000, 1'000'000};
    for (const long entries : sizes) bench_tree(entries);
    return 0;
}
