// Throughput of the configuration reader on large files of skipped fields, and
// how its time grows with the size of the file (it should grow linearly).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "config/config.hpp"

namespace {

// Fields of every kind of value, repeated with numbered names until the text
// reaches `size` bytes.
std::string generated_config(std::size_t size) {
    std::string text = "#![enable(implicit_some)]\nConfig(\n  prefix: \":open\",\n  log: \"logs/plugin.txt\",\n";
    // The length is tested before a round, not within it, so the text overshoots the size by up to
    // one round of six lines plus the closing bracket. The running number keeps field names of
    // different rounds apart.
    for (std::size_t field = 0; text.size() < size; ++field) {
        const std::string number = std::to_string(field);
        text += "  colours_" + number + ": [1, 0x2f, -3, 2.5e3, {\"a\": (x: 1.5, y: Some('q'))}],\n";
        text += "  mode_" + number + ": Fast, // a comment\n";
        text += "  note_" + number + ": \"a string with \\\"escapes\\\" \\u{e9} \\x41 and\\n more\",\n";
        text += "  raw_" + number + ": r#\"raw \"text\" here\"#,\n";
        text += "  /* a block /* nested */ comment */ point_" + number + ": Point(x: 1_000, y: -0b1010, z: None),\n";
        text += "  r#big-" + number + ": 18446744073709551616, chars_" + number + ": ['x', '\\n', 'é'],\n";
    }
    return text + ")\n";
}

// Builds the text once per size, since Google Benchmark may call a benchmark function several
// times while settling on an iteration count. The reference stays valid as sizes are added,
// because std::map does not move its elements.
const std::string& cached_config(std::size_t size) {
    static std::map<std::size_t, std::string> texts;
    auto [entry, inserted] = texts.try_emplace(size);
    if (inserted) entry->second = generated_config(size);
    return entry->second;
}

void parse_skipped_fields(benchmark::State& state) {
    const std::string& text = cached_config(static_cast<std::size_t>(state.range(0)));
    // Checked once outside the timed loop, so that a refused text ends in an error and not in a
    // misleadingly short time.
    if (!std::holds_alternative<trovex::Config>(trovex::parse_config(text))) {
        state.SkipWithError("the generated configuration was not accepted");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(trovex::parse_config(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}
BENCHMARK(parse_skipped_fields)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A million lists opened inside one another and never closed, so the text cannot be a complete
// configuration. Only the time is taken; the result goes unexamined.
void reject_deep_nesting(benchmark::State& state) {
    const std::string text = "(prefix: \":o\", deep: " + std::string(1'000'000, '[');
    for (auto _ : state) benchmark::DoNotOptimize(trovex::parse_config(text));
}
BENCHMARK(reject_deep_nesting)->Unit(benchmark::kMicrosecond);

}  // namespace
