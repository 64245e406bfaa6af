// Thirty shown entries whose thumbnails are valid, against a bare stat of the
// same thirty files in the same run: the first keystroke (each file's names
// made and its thumbnail read), a further keystroke (all remembered), and both
// as browsing calls them, with the stat of each entry.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "png_fixture.hpp"
#include "thumbnails/glib_names.hpp"
#include "thumbnails/thumbnails.hpp"

namespace {

using namespace trovex;
using namespace trovex::thumbnails;
using Clock = std::chrono::steady_clock;

constexpr int SHOWN = 30;

// An existing file is overwritten. A short write throws as a failed open does, so a truncated
// fixture stops the run instead of being timed.
void write(const std::string& path, const std::string& contents) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(contents.data(), 1, contents.size(), file) != contents.size())
        throw std::runtime_error("cannot write " + path);
    std::fclose(file);
}

// Thirty photos, and a cache with a normal thumbnail of each as tumbler writes
// one: its texts first, then about 20 KB of image data.
class ShownPhotos {
public:
    // For each photo the order matters: write it, stat it, derive its thumbnail name from the
    // path, then write a thumbnail whose texts repeat that URI, time and size.
    ShownPhotos() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trovex-thumbnails-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        // folder() is built from root_, so root_ must be set before this call.
        std::filesystem::create_directories(folder() + "/normal");
        std::filesystem::create_directories(root_ + "/Pictures");
        for (int k = 0; k < SHOWN; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "/Pictures/IMG_%04d.jpg", 2000 + k);
            const std::string path = root_ + name;
            // Sizes run from 3000 to 3029 bytes, so no two photos share a Thumb::Size.
            write(path, std::string(3000 + k, 'j'));
            struct stat status {};
            stat(path.c_str(), &status);
            const ThumbnailName thumbnail = *system_glib_names().thumbnail_name(path);
            // The fraction is fixed and not the file's own: a photo modified at second 1700000000
            // gets "1700000000.250000", so only the whole seconds agree with its stat.
            const std::string chunks =
                thumbnails_testing::text_chunk("Thumb::URI", thumbnail.uri) +
                thumbnails_testing::text_chunk("Thumb::MTime", std::to_string(status.st_mtim.tv_sec) + ".250000") +
                thumbnails_testing::text_chunk("Thumb::Size", std::to_string(status.st_size)) +
                thumbnails_testing::text_chunk("Software", "Tumbler");
            // The image data is filler and not a valid compressed stream, so this fixture suits
            // only readers that never decode the pixels.
            write(folder() + "/normal/" + thumbnail.md5 + ".png",
                  std::string(thumbnails_testing::PNG_SIGNATURE) + thumbnails_testing::header_chunk() + chunks +
                      thumbnails_testing::png_chunk("IDAT", std::string(20000, 'd')) +
                      thumbnails_testing::png_chunk("IEND", ""));
            // Both vectors grow together, so index k names the same photo in each; keystroke
            // relies on that.
            paths_.push_back(path);
            statuses_.push_back(status);
        }
    }
    ~ShownPhotos() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string folder() const { return root_ + "/cache/thumbnails"; }
    const std::vector<std::string>& paths() const { return paths_; }
    const std::vector<struct stat>& statuses() const { return statuses_; }

private:
    std::string root_;
    std::vector<std::string> paths_;
    std::vector<struct stat> statuses_;
};

// The photos are built on the first call and shared by the benchmarks that follow; their directory
// is removed when statics are destroyed at normal exit.
const ShownPhotos& shown_photos() {
    static const ShownPhotos photos;
    return photos;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Takes a copy, so the caller's order survives the sort. An even count yields the upper of the two
// middle values: 1, 2, 3, 4 gives 3. No values give 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double bare_stats(const ShownPhotos& photos) {
    const auto start = Clock::now();
    for (const std::string& path : photos.paths()) {
        struct stat status {};
        // Passing the result to DoNotOptimize keeps it in use, so the compiler cannot discard it.
        benchmark::DoNotOptimize(stat(path.c_str(), &status));
    }
    return seconds_since(start);
}

// One keystroke's icons: with the stats taken already, or taking them as browsing does.
double keystroke(ThumbnailIcons& thumbnails, const ShownPhotos& photos, bool with_stats) {
    std::size_t found = 0;
    const auto start = Clock::now();
    for (std::size_t k = 0; k < photos.paths().size(); ++k) {
        const std::optional<std::string> icon = with_stats ? icon_of_file(thumbnails, photos.paths()[k])
                                                           : thumbnails.icon_for(photos.paths()[k], photos.statuses()[k]);
        found += icon.has_value();
    }
    // The clock is read before the check below, so the check is not part of the measured time.
    const double seconds = seconds_since(start);
    // A lookup that finds nothing does different work, so one miss among the thirty makes the
    // timing meaningless and ends the run.
    if (found != photos.paths().size()) throw std::runtime_error("a thumbnail was not found");
    return seconds;
}

// Each iteration times the bare stats, then a keystroke: the time shown is the
// keystroke's, the counters the medians.
void run(benchmark::State& state, bool first, bool with_stats) {
    const ShownPhotos& photos = shown_photos();
    auto thumbnails = std::make_unique<ThumbnailIcons>(photos.folder(), system_glib_names(), nullptr);
    // This untimed pass fills the object, so with first false even the first timed keystroke is a
    // repeat. With first true the object is replaced below, and the pass only warms what lies
    // outside it, such as the system's file cache.
    keystroke(*thumbnails, photos, with_stats);
    std::vector<double> bare, keystrokes;
    for (auto _ : state) {
        bare.push_back(bare_stats(photos));
        // A new object has remembered nothing yet. Replacing it here, between the two
        // measurements, keeps its construction and the old one's destruction out of both times.
        if (first) thumbnails = std::make_unique<ThumbnailIcons>(photos.folder(), system_glib_names(), nullptr);
        keystrokes.push_back(keystroke(*thumbnails, photos, with_stats));
        // Only the keystroke's seconds are handed over, so the bare stats in the same iteration do
        // not count towards the reported time.
        state.SetIterationTime(keystrokes.back());
    }
    // Seconds become microseconds: a median of 0.00012 is shown as 120.
    state.counters["keystroke_us"] = median(keystrokes) * 1e6;
    state.counters["bare_stat_of_30_us"] = median(bare) * 1e6;
}

// The flags passed to run are first, then with_stats.
void BM_FirstKeystroke(benchmark::State& state) { run(state, true, false); }
void BM_FurtherKeystroke(benchmark::State& state) { run(state, false, false); }
void BM_FirstKeystrokeWithStats(benchmark::State& state) { run(state, true, true); }
void BM_FurtherKeystrokeWithStats(benchmark::State& state) { run(state, false, true); }

// UseManualTime makes the library report what SetIterationTime was given in place of its own
// clock.
BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FurtherKeystroke)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FirstKeystrokeWithStats)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_FurtherKeystrokeWithStats)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
