// Browsing a directory of 10,000 and of 100,000 entries against a bare
// opendir/readdir loop over the same directory in the same run: the first
// keystroke in the directory (listing, matching, ordering, icons, the
// launcher's vector), each further keystroke, the making of a large
// listing's search that further keystrokes use, and the memory kept. Besides
// short names of a few kinds, two shapes whose names share long beginnings:
// screenshots named by their time, and names that share their first 190 bytes.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "boundary/strings.hpp"
#include "browsing/browsing.hpp"
#include "lib/shared/browsing_results.hpp"

namespace {

using namespace trovex;

// How the names of a bench directory look.
enum class Shape {
    entries,      // "notes-000001.txt" and a few other kinds, one directory in 50
    screenshots,  // "Screenshot from 2024-05-17 10-32-11.png", one per 1,000 seconds
    shared_190,   // 190 bytes all names share, then a number
};

// The 190 bytes that every name of the `shared_190` shape begins with.
std::string shared_beginning() {
    std::string text;
    while (text.size() < 190) text += "a long shared beginning of names ";
    text.resize(190);
    return text;
}

// The name of entry `k` of `shape`, and whether it is a directory.
std::pair<std::string, bool> bench_name(Shape shape, int k) {
    char name[64];
    switch (shape) {
    case Shape::entries: {
        static const char* const KINDS[] = {"notes-%06d.txt", "report-%06d.pdf", "photo-%06d.jpg", "Notebook-%06d.md"};
        if (k % 50 == 0) {
            std::snprintf(name, sizeof name, "folder-%06d", k);
            return {name, true};
        }
        std::snprintf(name, sizeof name, KINDS[k % 4], k);
        return {name, false};
    }
    case Shape::screenshots: {
        const std::time_t taken = 1640995200 + static_cast<std::time_t>(k) * 1000;  // from 2022-01-01 on
        std::tm parts{};
        gmtime_r(&taken, &parts);
        std::strftime(name, sizeof name, "Screenshot from %Y-%m-%d %H-%M-%S.png", &parts);
        return {name, false};
    }
    case Shape::shared_190:
        std::snprintf(name, sizeof name, "%06d.txt", k);
        return {shared_beginning() + name, false};
    }
    return {};
}

// A directory of `count` entries of `shape`, its last change an hour back so
// that a listing of it is kept.
class BenchDirectory {
public:
    BenchDirectory(Shape shape, int count) {
        std::string pattern = (std::filesystem::temp_directory_path() / "trovex-browse-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        for (int k = 0; k < count; ++k) {
            const auto [name, is_directory] = bench_name(shape, k);
            const std::string path = path_ + "/" + name;
            if (is_directory) {
                mkdir(path.c_str(), 0755);
                continue;
            }
            const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (file < 0) throw std::runtime_error("cannot make a file");
            close(file);
        }
        struct stat status;
        stat(path_.c_str(), &status);
        const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec - 3600, 0}};
        utimensat(AT_FDCWD, path_.c_str(), times, 0);
    }
    ~BenchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const BenchDirectory& directory_of(Shape shape, int count) {
    static std::map<std::pair<Shape, int>, std::unique_ptr<BenchDirectory>> made;
    auto& directory = made[{shape, count}];
    if (!directory) directory = std::make_unique<BenchDirectory>(shape, count);
    return *directory;
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// [bench thread] One bare pass over the directory, in seconds.
double bare_readdir_loop(const std::string& path) {
    const auto start = Clock::now();
    DIR* stream = opendir(path.c_str());
    std::size_t names = 0;
    while (const dirent* entry = readdir(stream)) names += entry->d_name[0] != 0;
    closedir(stream);
    benchmark::DoNotOptimize(names);
    return seconds_since(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// What the plugin does for one keystroke once the prefix matched, in seconds.
double answer(browsing::Browser& browser, const std::string& typed) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(10);
    boundary::FfiVector results =
        lib::results_with_entries(":open " + typed, " " + typed, browser.entries_for(typed, deadline));
    benchmark::DoNotOptimize(results.length);
    auto* items = static_cast<boundary::MatchItem*>(results.buffer);
    for (std::uint64_t k = 0; k < results.length; ++k) boundary::release_match_item(items[k]);
    results.length = 0;
    results.operations->release(&results);
    return seconds_since(start);
}

// Each iteration times the bare loop, then the keystrokes: the time shown is the
// keystrokes', the counter its median against the bare loop's median.
void report(benchmark::State& state, const std::vector<double>& bare, const std::vector<double>& keystrokes) {
    state.counters["bare_loop_us"] = median(bare) * 1e6;
    state.counters["ratio_to_bare_loop"] = median(keystrokes) / median(bare);
}

// The first keystroke in a directory: nothing of it is kept yet.
void first_keystroke(benchmark::State& state, Shape shape) {
    const std::string path = directory_of(shape, static_cast<int>(state.range(0))).path();
    const browsing::TypeIcons& icons = browsing::system_type_icons();
    std::vector<double> bare;
    std::vector<double> keystrokes;
    for (auto _ : state) {
        bare.push_back(bare_readdir_loop(path));
        auto browser = std::make_unique<browsing::Browser>(browsing::DEFAULT_BROWSE_LIMIT,
                                                           browsing::system_directory_reader(), icons);
        keystrokes.push_back(answer(*browser, path + "/"));
        state.SetIterationTime(keystrokes.back());
    }
    report(state, bare, keystrokes);
}

// Further keystrokes in a directory already listed: `fragments` typed in turn.
void further_keystrokes(benchmark::State& state, Shape shape, const std::vector<std::string>& fragments) {
    const std::string path = directory_of(shape, static_cast<int>(state.range(0))).path();
    browsing::Browser browser(browsing::DEFAULT_BROWSE_LIMIT, browsing::system_directory_reader(),
                              browsing::system_type_icons());
    for (const std::string& fragment : fragments) answer(browser, path + "/" + fragment);
    // A large listing's search is made meanwhile, on a thread of its own.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::vector<double> bare;
    std::vector<double> keystrokes;
    for (auto _ : state) {
        bare.push_back(bare_readdir_loop(path));
        double total = 0;
        for (const std::string& fragment : fragments) {
            keystrokes.push_back(answer(browser, path + "/" + fragment));
            total += keystrokes.back();
        }
        state.SetIterationTime(total / static_cast<double>(fragments.size()));
    }
    report(state, bare, keystrokes);
    state.counters["bytes_kept_per_10000_entries"] =
        static_cast<double>(browser.figures().bytes) * 10000.0 / static_cast<double>(state.range(0));
}

// Making a listing's search, which the first keystroke in a large directory
// leaves to a thread of its own.
void making_search(benchmark::State& state, Shape shape) {
    const std::string path = directory_of(shape, static_cast<int>(state.range(0))).path();
    const std::shared_ptr<browsing::DirectoryReader> reader = browsing::system_directory_reader();
    std::vector<double> bare;
    std::vector<double> makings;
    for (auto _ : state) {
        bare.push_back(bare_readdir_loop(path));
        const std::optional<browsing::DirectoryContents> contents = reader->read(path, browsing::CacheBounds{}.bytes);
        if (!contents || !contents->listing->take_search_making()) throw std::runtime_error("no search to make");
        const auto start = Clock::now();
        contents->listing->make_search();
        makings.push_back(seconds_since(start));
        state.SetIterationTime(makings.back());
    }
    report(state, bare, makings);
}

void BM_FirstKeystroke(benchmark::State& state) { first_keystroke(state, Shape::entries); }

void BM_MakingSearch(benchmark::State& state) { making_search(state, Shape::entries); }

void BM_FurtherKeystroke(benchmark::State& state) {
    further_keystrokes(state, Shape::entries, {"n", "no", "not", "note", "notes"});
}

// The heaviest further keystroke: nothing after the slash, every entry a candidate.
void BM_FurtherKeystrokeWholeDirectory(benchmark::State& state) { further_keystrokes(state, Shape::entries, {""}); }

void BM_FirstKeystrokeScreenshots(benchmark::State& state) { first_keystroke(state, Shape::screenshots); }

// Typed mostly in small letters, as people type, so that every name matches
// only regardless of case; the last one in exact case.
void BM_FurtherKeystrokeScreenshots(benchmark::State& state) {
    further_keystrokes(state, Shape::screenshots,
                       {"s", "screenshot from", "screenshot from 2023-0", "screenshot from 2023-05-1",
                        "Screenshot from 2023-05-17 1"});
}

void BM_MakingSearchScreenshots(benchmark::State& state) { making_search(state, Shape::screenshots); }

void BM_FirstKeystrokeShared190(benchmark::State& state) { first_keystroke(state, Shape::shared_190); }

void BM_MakingSearchShared190(benchmark::State& state) { making_search(state, Shape::shared_190); }

void BM_FurtherKeystrokeShared190(benchmark::State& state) {
    const std::string shared = shared_beginning();
    further_keystrokes(state, Shape::shared_190,
                       {shared.substr(0, 100), shared, shared + "0", shared + "07", shared + "074"});
}

BENCHMARK(BM_FirstKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_MakingSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FurtherKeystroke)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FurtherKeystrokeWholeDirectory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FirstKeystrokeScreenshots)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_MakingSearchScreenshots)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FurtherKeystrokeScreenshots)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FirstKeystrokeShared190)->Arg(75000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_MakingSearchShared190)->Arg(75000)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FurtherKeystrokeShared190)->Arg(75000)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
