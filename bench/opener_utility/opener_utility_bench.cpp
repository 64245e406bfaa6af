// The time from starting `trovex open FILE` to the start of the application it
// opens, against a direct posix_spawn of the same recording application (the
// floor), on a desktop of 300 entries. Both are measured up to the moment the
// application's main begins, by its own CLOCK_MONOTONIC reading.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop_fixture.hpp"

namespace {

using trovex::desktop_fixture::DesktopFixture;
using trovex::desktop_fixture::Place;

constexpr int ENTRY_COUNT = 300;

long long monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// 300 entries over 100 made-up types and a few real ones, a tenth of them for
// PDF too, and the user's default for PDF among them.
std::unique_ptr<DesktopFixture> large_desktop() {
    auto fixture = std::make_unique<DesktopFixture>();
    const char* real_types[] = {"text/plain;", "image/png;", "text/html;", "application/zip;", "audio/mpeg;"};
    for (int k = 0; k < ENTRY_COUNT; ++k) {
        std::string types = "application/x-bench-" + std::to_string(k % 100) + ";" + real_types[k % 5];
        if (k % 10 == 0) types += "application/pdf;";
        const std::string id = "org.example.Application" + std::to_string(k) + ".desktop";
        fixture->add_recording_entry(k % 2 == 0 ? Place::DataDirs : Place::DataHome, id,
                                     "Application " + std::to_string(k), "application-" + std::to_string(k), "%U",
                                     types);
    }
    fixture->add_recording_entry(Place::DataDirs, "pdf-viewer.desktop", "PDF Viewer", "pdf-viewer", "%f",
                                 "application/pdf;");
    fixture->refresh_caches();
    fixture->write_file("home/.config/mimeapps.list", "[Default Applications]\napplication/pdf=pdf-viewer.desktop;\n");
    fixture->write_file("home/doc.pdf", "%PDF-1.4\n");
    return fixture;
}

const DesktopFixture& desktop() {
    static const std::unique_ptr<DesktopFixture> fixture = large_desktop();
    return *fixture;
}

std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& text : texts) out.push_back(const_cast<char*>(text.c_str()));
    out.push_back(nullptr);
    return out;
}

// Starts `arguments`, waits for it to end, and gives the nanoseconds from just
// before the start to the recording application's start.
long long time_to_application(const std::vector<std::string>& arguments, const std::string& records) {
    const std::vector<std::string> environment = desktop().environment(records);
    const std::vector<char*> argv = pointers(arguments);
    const std::vector<char*> envp = pointers(environment);
    const long long before = monotonic_nanoseconds();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0] + " failed");
    const auto record = trovex::desktop_fixture::wait_for_record(records, std::chrono::seconds(10));
    if (!record) throw std::runtime_error("the application did not start");
    std::filesystem::remove_all(records);
    std::filesystem::create_directory(records);
    return record->started_nanoseconds - before;
}

void measure(benchmark::State& state, const std::vector<std::string>& arguments) {
    const std::string records = desktop().root() + "/records";
    std::filesystem::create_directories(records);
    for (auto _ : state) state.SetIterationTime(static_cast<double>(time_to_application(arguments, records)) * 1e-9);
}

void OpenThroughTrovex(benchmark::State& state) {
    measure(state, {TROVEX_OPENER, "open", desktop().home() + "/doc.pdf"});
}

void DirectSpawnFloor(benchmark::State& state) {
    measure(state, {trovex::desktop_fixture::recording_application(), "pdf-viewer", desktop().home() + "/doc.pdf"});
}

BENCHMARK(OpenThroughTrovex)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DirectSpawnFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
