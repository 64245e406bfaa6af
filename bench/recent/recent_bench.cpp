// The recent files on a list of 1,000 entries (about 500 KB, as GTK writes a
// year of use), against a bare g_bookmark_file_load_from_data of the same bytes
// in the same run: the first keystroke after a start (the thread, the reading,
// the parse, the choice, the checks, icons and the launcher's vector) and each
// further keystroke.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "boundary/strings.hpp"
#include "lib/shared/browsing_results.hpp"
#include "recent/glib_bookmarks.hpp"
#include "recent/recent_files.hpp"

namespace {

using namespace trovex;
using Clock = std::chrono::steady_clock;

constexpr int ENTRIES = 1000;
// Before each bare load and each keystroke, as between a person's keystrokes:
// a thread that has slept wakes slower, and what the list's thread frees after
// answering is done by then. Timing one of the two right after the other would
// favour the second.
constexpr std::chrono::milliseconds PAUSE{10};

// A home of ENTRIES files and the list of them, each used at another time by one
// or two applications, as GTK's recent manager writes it.
class BenchHome {
public:
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trovex-recent-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        home_ = pattern;
        static const char* const KINDS[] = {"Documents/reports/report-%04d.pdf", "Pictures/lake/photo-%04d.jpg",
                                            "Projects/trovex/notes-%04d.txt", "Downloads/invoice %04d.odt"};
        g_autoptr(GBookmarkFile) list = g_bookmark_file_new();
        char relative[128];
        for (int k = 0; k < ENTRIES; ++k) {
            std::snprintf(relative, sizeof relative, KINDS[k % 4], k);
            const std::filesystem::path path = std::filesystem::path(home_) / relative;
            std::filesystem::create_directories(path.parent_path());
            const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (file < 0) throw std::runtime_error("cannot make a file");
            close(file);
            g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
            g_bookmark_file_set_mime_type(list, uri, "application/pdf");
            g_bookmark_file_add_application(list, uri, "Document Viewer", "evince %u");
            if (k % 8 == 0) g_bookmark_file_add_application(list, uri, "Text Editor", "gnome-text-editor %U");
            g_autoptr(GDateTime) used = g_date_time_new_from_unix_utc(1'700'000'000 + k * 3600);
            g_bookmark_file_set_modified_date_time(list, uri, used);
        }
        list_path_ = home_ + "/recently-used.xbel";
        gsize length = 0;
        g_autofree gchar* data = g_bookmark_file_to_data(list, &length, nullptr);
        bytes_.assign(data, length);
        if (!g_file_set_contents(list_path_.c_str(), data, static_cast<gssize>(length), nullptr))
            throw std::runtime_error("cannot write the list");
    }
    ~BenchHome() {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    const std::string& home() const { return home_; }
    const std::string& list_path() const { return list_path_; }
    const std::string& bytes() const { return bytes_; }

private:
    std::string home_;
    std::string list_path_;
    std::string bytes_;
};

const BenchHome& bench_home() {
    static const BenchHome home;
    return home;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// GLib's parse of the list alone, in seconds: the making and the freeing of
// the GBookmarkFile are left out.
double bare_load(const std::string& bytes) {
    g_autoptr(GBookmarkFile) list = g_bookmark_file_new();
    const auto start = Clock::now();
    const gboolean loaded = g_bookmark_file_load_from_data(list, bytes.data(), bytes.size(), nullptr);
    const double seconds = seconds_since(start);
    benchmark::DoNotOptimize(loaded);
    return seconds;
}

// Bare loads on a thread of their own: what one frees (the allocator's work on
// a few megabytes) would otherwise fall on the keystroke that follows it on
// the same thread, which no query of the launcher's meets.
class BareLoads {
public:
    BareLoads() : thread_([this] { serve(); }) {}
    ~BareLoads() {
        {
            const std::lock_guard lock(lock_);
            closed_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    BareLoads(const BareLoads&) = delete;
    BareLoads& operator=(const BareLoads&) = delete;

    // One bare load of the list, in seconds.
    double measure() {
        std::unique_lock lock(lock_);
        asked_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !asked_; });
        return seconds_;
    }

private:
    void serve() {
        std::unique_lock lock(lock_);
        for (;;) {
            changed_.wait(lock, [&] { return closed_ || asked_; });
            if (closed_) return;
            seconds_ = bare_load(bench_home().bytes());
            asked_ = false;
            changed_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    bool asked_ = false;
    bool closed_ = false;
    double seconds_ = 0;
    std::thread thread_;
};

std::unique_ptr<recent::RecentFiles> recent_files() {
    const recent::GlibBookmarks& glib = recent::system_glib_bookmarks();
    return std::make_unique<recent::RecentFiles>(
        bench_home().list_path(), [&glib](std::string_view bytes) { return glib.local_files(bytes); },
        browsing::DEFAULT_BROWSE_LIMIT, browsing::system_type_icons(), bench_home().home());
}

// What the plugin does for one keystroke once the prefix matched, in seconds.
double answer(recent::RecentFiles& recent, const std::string& typed) {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(10);
    std::vector<browsing::BrowsedEntry> entries = recent.entries_for(typed, deadline);
    if (entries.empty()) throw std::runtime_error("no recent files for \"" + typed + "\"");
    boundary::FfiVector results = lib::results_with_entries(":open " + typed, " " + typed, std::move(entries));
    benchmark::DoNotOptimize(results.length);
    auto* items = static_cast<boundary::MatchItem*>(results.buffer);
    for (std::uint64_t k = 0; k < results.length; ++k) boundary::release_match_item(items[k]);
    results.length = 0;
    results.operations->release(&results);
    return seconds_since(start);
}

// Each iteration's keystroke against the bare load made just before it, so that
// the machine's changing speed reaches both alike; the median of those ratios.
class Figures {
public:
    void add(double bare, double keystroke) {
        bare_.push_back(bare);
        keystrokes_.push_back(keystroke);
        ratios_.push_back(keystroke / bare);
    }
    void report(benchmark::State& state) const {
        state.counters["list_bytes"] = static_cast<double>(bench_home().bytes().size());
        state.counters["bare_load_us"] = median(bare_) * 1e6;
        state.counters["keystroke_us"] = median(keystrokes_) * 1e6;
        state.counters["ratio_to_bare_load"] = median(ratios_);
    }

private:
    std::vector<double> bare_;
    std::vector<double> keystrokes_;
    std::vector<double> ratios_;
};

// The first keystroke after a start: nothing of the list is read yet.
void BM_FirstKeystroke(benchmark::State& state) {
    browsing::system_type_icons();  // loaded at initialisation, before any query
    BareLoads bare_loads;
    Figures figures;
    for (auto _ : state) {
        std::this_thread::sleep_for(PAUSE);
        const double bare = bare_loads.measure();
        std::unique_ptr<recent::RecentFiles> recent = recent_files();
        std::this_thread::sleep_for(PAUSE);
        const double keystroke = answer(*recent, "");
        state.SetIterationTime(keystroke);
        figures.add(bare, keystroke);
        // Gone in the next pause, with what its thread holds.
        recent.reset();
    }
    figures.report(state);
}

// Further keystrokes on the list already read: `typed` in turn, their mean time.
void further_keystrokes(benchmark::State& state, std::initializer_list<const char*> typed) {
    const auto recent = recent_files();
    for (const char* text : typed) answer(*recent, text);
    BareLoads bare_loads;
    Figures figures;
    for (auto _ : state) {
        std::this_thread::sleep_for(PAUSE);
        const double bare = bare_loads.measure();
        double total = 0;
        for (const char* text : typed) {
            std::this_thread::sleep_for(PAUSE);
            total += answer(*recent, text);
        }
        const double keystroke = total / static_cast<double>(typed.size());
        state.SetIterationTime(keystroke);
        figures.add(bare, keystroke);
    }
    figures.report(state);
}

// The prefix alone: the newest files, each checked.
void BM_FurtherKeystrokePrefixAlone(benchmark::State& state) { further_keystrokes(state, {"", " "}); }

// Typed words, each name of the list looked at.
void BM_FurtherKeystrokeWords(benchmark::State& state) {
    further_keystrokes(state, {"r", "re", "rep", "report", "report 0", "report 09"});
}

// Fixed counts: with the pauses, the manual time alone would take minutes to fill.
BENCHMARK(BM_FirstKeystroke)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_FurtherKeystrokePrefixAlone)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_FurtherKeystrokeWords)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
