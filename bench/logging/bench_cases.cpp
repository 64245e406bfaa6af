/*
 * Measures the plugin's own log writer and spdlog's asynchronous logger under the same load, one
 * library and one measure per call of run_case. Each measure sets up a LibraryUnderTest, takes an
 * Emitter from it and sends numbered events through that. The throughput and latency measures then
 * wait until the lines are written before they count them in the file, because both libraries
 * write behind the caller's back. The count lets a caller compare lines written with events
 * emitted.
 */
#include "bench_cases.hpp"

#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "logging/exit_flush.hpp"
#include "logging/logging.hpp"

namespace trovex::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Divided among the threads with the remainder dropped: 3 threads emit 666,666 each, 1,999,998 in
// all, and the result reports that product, not this constant.
constexpr std::uint64_t THROUGHPUT_EVENTS = 2'000'000;  // in all threads together
constexpr std::uint64_t LATENCY_EVENTS = 100'000;       // per round: below both queues' capacity
constexpr int LATENCY_ROUNDS = 5;
constexpr std::uint64_t DISABLED_EVENTS = 200'000'000;
constexpr std::size_t QUEUE_CAPACITY = 128000;  // spdlog's queue gets the same room as ours

// The same bytes as the plugin's lines, so both libraries write identical files.
constexpr const char* SPDLOG_PATTERN =
    "\x1b[2m%Y-%m-%dT%H:%M:%S.%fZ\x1b[0m \x1b[32m INFO\x1b[0m \x1b[2mtrovex\x1b[0m\x1b[2m:\x1b[0m %v";

struct Number {
    std::uint64_t value;
    void append_to(std::string& out) const {
        // The largest 64-bit value has 20 digits, so to_chars cannot run out of room here. It
        // writes no terminator, hence the append by range.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
    }
};

// One event, like the selection's "Running Command: " event.
class Emitter {
public:
    explicit Emitter(Library library, std::shared_ptr<spdlog::logger> logger)
        : library_(library), logger_(std::move(logger)) {}

    void emit(std::uint64_t number) const {
        if (library_ == Library::Trovex) {
            emit_event(LogLevel::Info, "Running Command: \"trovex\" \"open\" \"/home/user/notes-", Number{number},
                       ".pdf\"");
        } else {
            logger_->info("Running Command: \"trovex\" \"open\" \"/home/user/notes-{}.pdf\"", number);
        }
    }

    void emit_disabled(std::uint64_t number) const {
        if (library_ == Library::Trovex) {
            emit_event(LogLevel::Debug, "Running Command: ", Number{number});
        } else {
            logger_->debug("Running Command: {}", number);
        }
    }

private:
    Library library_;
    // Null when the library is Trovex, so the emit methods must test library_ before they touch
    // it.
    std::shared_ptr<spdlog::logger> logger_;
};

std::uint64_t count_lines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::uint64_t lines = 0;
    std::vector<char> block(1 << 20);
    // The last, partly filled block makes read fail yet leaves gcount above zero, so it is still
    // counted: a file of 1.5 MiB takes one full round and one of half a block. The read after that
    // yields zero and ends the loop. A file that cannot be opened counts as 0 lines.
    while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0) {
        lines += static_cast<std::uint64_t>(std::count(block.data(), block.data() + file.gcount(), '\n'));
    }
    return lines;
}

// Runs `body(thread_index)` on `threads` threads released together.
template <class Body>
void run_on_threads(int threads, Body body) {
    std::atomic<bool> go{false};
    std::vector<std::thread> running;
    for (int index = 0; index < threads; ++index) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. The rest is captured by reference, which holds because every thread is joined
        // before this function returns.
        running.emplace_back([&, index] {
            while (!go.load(std::memory_order_acquire)) {
            }
            body(index);
        });
    }
    go.store(true, std::memory_order_release);
    for (std::thread& thread : running) thread.join();
}

// Takes the element at the rounded-down position, without interpolating: for 500,000 samples and
// 0.99 that is index 494,999. The samples must be sorted in ascending order and not empty, as
// size() - 1 would wrap around.
double percentile(const std::vector<std::uint32_t>& sorted, double fraction) {
    return sorted[static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1))];
}

class LibraryUnderTest {
public:
    explicit LibraryUnderTest(const CaseSettings& settings) : settings_(settings) {
        path_ = settings.directory + (settings.library == Library::Trovex ? "/trovex.log" : "/spdlog.log");
        if (settings.library == Library::Trovex) {
            guard_.emplace(start_log_output(settings.directory, "trovex.log"));
        } else {
            // The pool has to exist before spdlog::thread_pool() is handed to the logger below. A
            // full queue makes the caller wait (the block policy), so no event is dropped and the
            // line count can match.
            spdlog::init_thread_pool(QUEUE_CAPACITY, 1);
            auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path_);
            logger_ = std::make_shared<spdlog::async_logger>("bench", std::move(sink), spdlog::thread_pool(),
                                                             spdlog::async_overflow_policy::block);
            logger_->set_pattern(SPDLOG_PATTERN, spdlog::pattern_time_type::utc);
            // Lets the info events of emit through and turns away the debug events of
            // emit_disabled, whose cost is what the disabled measure times.
            logger_->set_level(spdlog::level::info);
        }
    }

    Emitter emitter() const { return Emitter(settings_.library, logger_); }

    // Waits until every line emitted so far is in the file.
    void wait_until_written() {
        // For spdlog this is a final step, to be called once: it gives up logger_ and ends the
        // pool, after which no Emitter may log.
        if (settings_.library == Library::Trovex) {
            logging_detail::write_out_watched_writers(std::chrono::minutes(5));
        } else {
            logger_->flush();  // queued behind the lines: the file's stdio buffer goes out too
            logger_.reset();
            spdlog::shutdown();  // the pool's thread works off its queue before it ends
        }
    }

    // Lets the writer catch up between rounds without ending it.
    void pause() const { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

    std::uint64_t lines_written() const {
        // The plugin's own first line, "Tracing initialized", is no event of the benchmark.
        return count_lines(path_) - (settings_.library == Library::Trovex ? 1 : 0);
    }

private:
    CaseSettings settings_;
    std::string path_;
    std::optional<LogGuard> guard_;
    std::shared_ptr<spdlog::logger> logger_;
};

CaseResult measure_throughput(const CaseSettings& settings) {
    LibraryUnderTest library(settings);
    const Emitter emitter = library.emitter();
    const std::uint64_t per_thread = THROUGHPUT_EVENTS / static_cast<std::uint64_t>(settings.threads);
    const auto start = Clock::now();
    run_on_threads(settings.threads, [&](int) {
        for (std::uint64_t event = 0; event < per_thread; ++event) emitter.emit(event);
    });
    // Inside the timed span on purpose: the seconds cover writing the lines out, not just handing
    // them to a queue.
    library.wait_until_written();
    CaseResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.events_emitted = per_thread * static_cast<std::uint64_t>(settings.threads);
    result.lines_written = library.lines_written();
    return result;
}

CaseResult measure_latency(const CaseSettings& settings) {
    LibraryUnderTest library(settings);
    const Emitter emitter = library.emitter();
    const std::uint64_t per_thread = LATENCY_EVENTS / static_cast<std::uint64_t>(settings.threads);
    std::vector<std::vector<std::uint32_t>> samples(static_cast<std::size_t>(settings.threads));
    // One vector per thread, so recording needs no lock, and room for all rounds up front, so that
    // push_back does not allocate between timed events.
    for (auto& thread_samples : samples) thread_samples.reserve(per_thread * LATENCY_ROUNDS);
    // Round 0 warms up and is not recorded: spdlog touches all of its queue's memory
    // when it is made, this writer only as lines pass through.
    for (int round = 0; round <= LATENCY_ROUNDS; ++round) {
        run_on_threads(settings.threads, [&](int index) {
            auto& own = samples[static_cast<std::size_t>(index)];
            for (std::uint64_t event = 0; event < per_thread; ++event) {
                const auto before = Clock::now();
                emitter.emit(event);
                const auto after = Clock::now();
                // With a clock that ticks in nanoseconds, 32 bits hold a wait of up to about 4.29
                // seconds.
                if (round > 0) own.push_back(static_cast<std::uint32_t>((after - before).count()));
            }
        });
        // Without this gap a round could start on a queue still holding the last one's lines: two
        // rounds of 100,000 exceed the 128,000 places, and the samples would then show callers
        // waiting for room.
        library.pause();
    }
    std::vector<std::uint32_t> all;
    for (const auto& thread_samples : samples) all.insert(all.end(), thread_samples.begin(), thread_samples.end());
    std::sort(all.begin(), all.end());
    library.wait_until_written();
    CaseResult result;
    result.events_emitted = all.size();
    result.lines_written = library.lines_written();
    result.p50_nanoseconds = percentile(all, 0.50);
    result.p99_nanoseconds = percentile(all, 0.99);
    result.p999_nanoseconds = percentile(all, 0.999);
    return result;
}

// Runs on the calling thread alone, whatever settings.threads says. The average includes the loop
// and the Emitter's choice of library, which are the same for both.
CaseResult measure_disabled_event(const CaseSettings& settings) {
    LibraryUnderTest library(settings);
    const Emitter emitter = library.emitter();
    const auto start = Clock::now();
    for (std::uint64_t event = 0; event < DISABLED_EVENTS; ++event) emitter.emit_disabled(event);
    CaseResult result;
    result.nanoseconds_per_disabled_event =
        std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(DISABLED_EVENTS);
    result.lines_written = library.lines_written();
    return result;
}

}  // namespace

CaseResult run_case(const CaseSettings& settings) {
    switch (settings.measure) {
        case Measure::Throughput:
            return measure_throughput(settings);
        case Measure::Latency:
            return measure_latency(settings);
        case Measure::DisabledEvent:
            return measure_disabled_event(settings);
    }
    // Reached only when the measure is none of the three above.
    return {};
}

}  // namespace trovex::bench
