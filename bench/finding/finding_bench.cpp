// Finding by name on trees from make-home-tree, side by side in one run with
// the floor (a bare memchr over the index's names for a byte that is absent)
// and the anchor (plocate's whole process, `plocate -i -l 30 WORD`, which ranks
// nothing and stops at 30), warm cache.
// usage: finding_bench [ENTRIES...]   (default: 100000 1000000)
// Trees are made in $BENCH_TREES (default /var/tmp) and kept for later runs, as
// the index's benchmark makes them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "browsing/listing_threads.hpp"
#include "browsing/type_icons.hpp"
#include "finding/finding.hpp"
#include "finding/index_search.hpp"
#include "finding/name_order.hpp"
#include "name_index/index_file.hpp"
#include "program_runs.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using trovex::name_index_bench::run_timed;

// At least fifteen words of 2 to 12 letters: common beginnings, whole words,
// words inside names, and a few that match little or nothing.
const std::vector<std::string> WORDS = {"in",     "md",      "log",     "json",     "node",      "photo",
                                        "music",  "report",  "invoice", "project",  "holiday",   "birthday",
                                        "summary", "december", "insurance", "statement", "zq",     "quixotic"};
constexpr int KEYSTROKES = 21;

double milliseconds_of(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double median_milliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) times.push_back(milliseconds_of(work));
    return median(times);
}

std::string tree_for(long entries) {
    const char* trees = std::getenv("BENCH_TREES");
    const std::string root =
        std::string(trees != nullptr ? trees : "/var/tmp") + "/trovex-index-bench-" + std::to_string(entries);
    if (!std::filesystem::exists(root)) {
        std::fprintf(stderr, "making %s\n", root.c_str());
        if (std::system((std::string(MAKE_HOME_TREE) + " " + root + " " + std::to_string(entries) + " 1 >&2").c_str()) !=
            0)
            throw std::runtime_error("make-home-tree failed");
    }
    return root;
}

struct Figures {
    double memchr = 0;
    std::vector<double> keystrokes;  // per word, median
    std::vector<double> searches;    // per word, median, the search alone
    std::vector<double> plocate;     // per word, median
    double first_keystroke = 0;
    double first_after_gap = 0;  // 100 ms after the start, as a user types at the earliest
    double warm_of_first = 0;
    std::uint32_t entries = 0;
};

void print_figures(long entries, const Figures& figures) {
    std::printf("\n%ld entries in the tree, %u in the index (hidden names included)\n", entries, figures.entries);
    std::printf("memchr over the names for an absent byte: %.3f ms\n", figures.memchr);
    std::printf("%-10s %10s %10s %10s %8s %8s\n", "word", "keystroke", "search", "plocate", "/memchr", "/plocate");
    for (std::size_t k = 0; k < WORDS.size(); ++k)
        std::printf("%-10s %8.3fms %8.3fms %8.3fms %7.2fx %7.2fx\n", WORDS[k].c_str(), figures.keystrokes[k],
                    figures.searches[k], figures.plocate[k], figures.keystrokes[k] / figures.memchr,
                    figures.keystrokes[k] / figures.plocate[k]);
    const double keystroke = median(figures.keystrokes);
    const double worst = *std::max_element(figures.keystrokes.begin(), figures.keystrokes.end());
    const double plocate = median(figures.plocate);
    std::printf("keystroke, median of the words: %.3f ms = %.2fx memchr (goal <= 4x), %.2fx plocate's median %.3f ms "
                "(goal <= 0.5x)\n",
                keystroke, keystroke / figures.memchr, keystroke / plocate, plocate);
    std::printf("worst word: %.3f ms = %.2fx memchr (goal <= 10x)\n", worst, worst / figures.memchr);
    std::printf("first keystroke after a start, the index not yet mapped: %.3f ms, warm %.3f ms: +%.3f ms (goal <= "
                "+2 ms)\n",
                figures.first_keystroke, figures.warm_of_first, figures.first_keystroke - figures.warm_of_first);
    std::printf("first keystroke 100 ms after a start: %.3f ms: +%.3f ms\n", figures.first_after_gap,
                figures.first_after_gap - figures.warm_of_first);
}

// Waits until no thread that a Finder started (mapping, preparing, checking) is left.
void settle() {
    while (trovex::browsing::listing_threads_alive() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Figures measure(long entries) {
    const std::string root = tree_for(entries);
    const std::string work = std::filesystem::temp_directory_path() / ("trovex-finding-bench-" + std::to_string(entries));
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work + "/config");
    std::ofstream(work + "/config/trovex.obn")
        << "(prefix: \":open\", find: true, find_hidden: true, find_roots: [r\"" << root << "\"])";
    const std::vector<std::string> cache = {"XDG_CACHE_HOME=" + work + "/cache"};
    if (run_timed({TROVEX_OPENER, "index", "--quiet", "--config-dir", work + "/config"}, cache).exit_status != 0)
        throw std::runtime_error("trovex index failed");
    const std::string index_path = work + "/cache/trovex/index";
    const std::string database = work + "/plocate.db";
    if (run_timed({"/usr/bin/updatedb", "-l", "0", "-U", root, "-o", database}).exit_status != 0)
        throw std::runtime_error("updatedb failed");

    Figures figures;
    auto opened = trovex::name_index::MappedIndex::open(index_path);
    const auto& mapped = std::get<trovex::name_index::MappedIndex>(opened);
    const std::string_view names = mapped.view().names();
    figures.entries = mapped.view().entry_count();
    const void* volatile found = nullptr;
    // The floor, timed before each word's keystrokes so that both see the machine alike.
    std::vector<double> memchr_times;
    const auto time_memchr = [&] {
        memchr_times.push_back(
            median_milliseconds(KEYSTROKES, [&] { found = std::memchr(names.data(), '\x01', names.size()); }));
    };
    const auto outline = trovex::finding::outline_of(mapped.view());
    const std::vector<std::uint32_t> giving = trovex::finding::names_giving_ascii(names);
    const auto order = trovex::finding::NameOrder::of(mapped.view());

    const trovex::browsing::TypeIcons& icons = trovex::browsing::system_type_icons();
    const auto deadline = [] { return Clock::now() + std::chrono::seconds(10); };
    trovex::finding::Finder finder(30, index_path, root, icons);
    finder.entries_for("warm", deadline());
    settle();
    for (const std::string& word : WORDS) {
        time_memchr();
        finder.entries_for(word, deadline());  // warm
        figures.keystrokes.push_back(median_milliseconds(KEYSTROKES, [&] { finder.entries_for(word, deadline()); }));
        const auto words = trovex::finding::search_words(word);
        figures.searches.push_back(median_milliseconds(
            KEYSTROKES, [&] { trovex::finding::search_index(mapped.view(), *outline, {&giving, &*order}, words, 30, deadline()); }));
        std::vector<double> plocate;
        for (int run = 0; run < KEYSTROKES; ++run)
            plocate.push_back(run_timed({"/usr/bin/plocate", "-d", database, "-i", "-l", "30", word}).seconds * 1000);
        figures.plocate.push_back(median(plocate));
    }
    figures.memchr = median(memchr_times);
    // A start: a new Finder, whose first keystroke maps the index, in a process
    // where no thread of an earlier start is left.
    std::vector<double> first;
    for (int run = 0; run < KEYSTROKES; ++run) {
        settle();
        trovex::finding::Finder started(30, index_path, root, icons);
        first.push_back(milliseconds_of([&] { started.entries_for("report", deadline()); }));
    }
    figures.first_keystroke = median(first);
    std::vector<double> after_gap;
    for (int run = 0; run < KEYSTROKES; ++run) {
        settle();
        trovex::finding::Finder started(30, index_path, root, icons);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        after_gap.push_back(milliseconds_of([&] { started.entries_for("report", deadline()); }));
    }
    figures.first_after_gap = median(after_gap);
    figures.warm_of_first = median_milliseconds(KEYSTROKES, [&] { finder.entries_for("report", deadline()); });
    std::filesystem::remove_all(work);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int k = 1; k < argc; ++k) sizes.push_back(std::stol(argv[k]));
    if (sizes.empty()) sizes = {100000, 1000000};
    for (const long entries : sizes) print_figures(entries, measure(entries));
    return 0;
}
