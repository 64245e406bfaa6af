// Interface 25's get_matches on the calling thread, as the host process calls it
// for every query: a matching and a non-matching query, each vector dropped whole.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "boundary/strings.hpp"
#include "lib/interface_25/entry_table.hpp"

namespace {

using namespace trovex::lib::interface_25;

// The entry table, initialised from a configuration directory of its own.
const PluginEntryTable& initialised_table() {
    static const PluginEntryTable* table = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "trovex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        std::ofstream(pattern + "/trovex.obn") << "(prefix: \":open\")";
        const auto* built = static_cast<const PluginEntryTable*>(construct_entry_table().payload.table);
        built->init(trovex::boundary::make_string(pattern));
        // The first query waits for the initialisation; the benchmark measures what follows.
        FfiVector first = built->get_matches(trovex::boundary::make_string(":open"));
        first.operations->release(&first);
        std::filesystem::remove_all(pattern);
        return built;
    }();
    return *table;
}

void get_matches(benchmark::State& state, const char* query) {
    const PluginEntryTable& table = initialised_table();
    for (auto _ : state) {
        FfiVector results = table.get_matches(trovex::boundary::make_string(query));
        benchmark::DoNotOptimize(results.buffer);
        results.operations->release(&results);
    }
}
BENCHMARK_CAPTURE(get_matches, matching, ":open ~/Documents/report.pdf");
BENCHMARK_CAPTURE(get_matches, not_matching, "firefox");

}  // namespace

BENCHMARK_MAIN();
