// launcher-sim: loads a plugin library as the anyrun launcher of its interface
// generation does (anyrun-provider for interface 25, the launcher before 25.8
// for 0.1) and drives it through queries and a selection, reporting every way
// in which it misbehaves.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "configuration_directory.hpp"
#include "fake_opener.hpp"
#include "host_values.hpp"
#include "layout_printing.hpp"
#include "loader.hpp"
#include "common/common.hpp"
#include "common/terminal_quoting.hpp"
#include "session.hpp"
#include "unreaped_children.hpp"

namespace {

using namespace launcher_sim;

constexpr char USAGE[] =
    "usage: launcher-sim [options] LIBRARY\n"
    "  --interface 0.1|25 the launcher's interface generation (default: the one the library's version text names)\n"
    "  --config-dir DIR   the launcher's configuration directory (default: a new empty one)\n"
    "  --config TEXT      write TEXT as trovex.obn into the new configuration directory\n"
    "  --query TEXT       type a query (repeat to type several; the last one is shown)\n"
    "  --select N         select result N of the last query\n"
    "  --reset            call init once more before the queries, as anyrun-provider's Reset does\n"
    "                     (repeat to reset several times; resets are made in the order given)\n"
    "  --reset-config TEXT  a reset that first rewrites trovex.obn with TEXT\n"
    "  --move FROM TO     rename FROM to TO before the next reset, as log rotation does (relative to\n"
    "                     the configuration directory)\n"
    "  --fake-opener      put a recording `trovex` first on PATH and show the last command it ran\n"
    "  --show-log PATH    print this log file after the run (relative to the configuration directory;\n"
    "                     repeat to print several)\n"
    "  --print-layout     print the plugin's type-layout graph and stop\n";

struct Options {
    SessionOptions session;
    std::optional<std::string> config_text;
    std::optional<std::string> config_directory;
    std::vector<std::string> shown_logs;
    const Interface* interface = nullptr;  // none: chosen by the library's version text
    bool fake_opener = false;
    bool print_layout = false;
    std::string library;
};

std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    std::vector<FileMove> moves;  // made by the next reset
    bool changes_configuration_directory = false;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        const auto value = [&]() -> std::optional<std::string> {
            if (k + 1 >= argc) return std::nullopt;
            return std::string(argv[++k]);
        };
        std::optional<std::string> given;
        if (argument == "--fake-opener") {
            options.fake_opener = true;
        } else if (argument == "--print-layout") {
            options.print_layout = true;
        } else if (argument == "--reset") {
            options.session.resets.push_back({std::exchange(moves, {}), std::nullopt});
        } else if (argument == "--interface" && (given = value())) {
            if (!(options.interface = interface_named(*given))) return std::nullopt;
        } else if (argument == "--reset-config" && (given = value())) {
            options.session.resets.push_back({std::exchange(moves, {}), *given});
            changes_configuration_directory = true;
        } else if (argument == "--move" && (given = value())) {
            const std::optional<std::string> to = value();
            if (!to) return std::nullopt;
            moves.push_back({*given, *to});
            changes_configuration_directory = true;
        } else if (argument == "--config-dir" && (given = value())) {
            options.config_directory = *given;
        } else if (argument == "--config" && (given = value())) {
            options.config_text = *given;
        } else if (argument == "--query" && (given = value())) {
            options.session.queries.push_back(*given);
        } else if (argument == "--select" && (given = value())) {
            char* end = nullptr;
            options.session.selection = std::strtoul(given->c_str(), &end, 10);
            if (*end != '\0' || given->empty()) return std::nullopt;
        } else if (argument == "--show-log" && (given = value())) {
            options.shown_logs.push_back(*given);
        } else if (!argument.starts_with("--") && options.library.empty()) {
            options.library = argument;
        } else {
            return std::nullopt;
        }
    }
    // A library is needed, each move needs a reset after it, and a directory of
    // the user's own is never changed.
    if (options.library.empty() || !moves.empty() ||
        (options.config_directory && (options.config_text || changes_configuration_directory)))
        return std::nullopt;
    return options;
}

// The log is written by the plugin's own thread; wait until it has settled.
void show_log(const std::string& path) {
    std::uintmax_t last_size = static_cast<std::uintmax_t>(-1);
    for (int settled = 0, rounds = 0; settled < 5 && rounds < 100; ++rounds) {
        std::error_code error;
        const auto size = std::filesystem::file_size(path, error);
        settled = (!error && size == last_size) ? settled + 1 : 0;
        last_size = error ? static_cast<std::uintmax_t>(-1) : size;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("log %s: not written\n", path.c_str());
        return;
    }
    std::printf("log %s:\n", path.c_str());
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fwrite(content.data(), 1, content.size(), stdout);
}

// The temporary directories that this run made, removed when it ends.
struct RemovedAtEnd {
    std::string config_directory;
    std::string opener_directory;
    ~RemovedAtEnd() {
        std::error_code ignored;
        for (const std::string* directory : {&config_directory, &opener_directory})
            if (!directory->empty()) std::filesystem::remove_all(*directory, ignored);
    }
};

// The interface asked for, or the one the library's version text names.
const Interface& choose_interface(const Options& options) {
    if (options.interface) {
        std::printf("interface %s (as asked)\n", std::string(options.interface->name).c_str());
        return *options.interface;
    }
    const std::optional<std::string> version = read_version_text(options.library);
    const Interface& interface = version ? interface_for_version_text(*version) : interface_25();
    if (version)
        std::printf("interface %s (the library's version text is %s)\n", std::string(interface.name).c_str(),
                    trovex::quoted_keeping_bytes(*version).c_str());
    else
        std::printf("interface %s (the library's version text cannot be read)\n", std::string(interface.name).c_str());
    return interface;
}

int run(const Options& options) {
    if (options.print_layout) return print_plugin_layout(options.library);

    std::optional<FakeOpener> opener;
    if (options.fake_opener && !(opener = FakeOpener::install())) {
        std::fprintf(stderr, "launcher-sim: cannot create the fake opener\n");
        return 2;
    }
    const auto config_directory =
        options.config_directory ? options.config_directory : new_configuration_directory(options.config_text);
    if (!config_directory) {
        std::fprintf(stderr, "launcher-sim: cannot create a configuration directory\n");
        return 2;
    }
    const RemovedAtEnd made_here{options.config_directory ? "" : *config_directory,
                                 opener ? opener->directory() : ""};

    const auto loaded = load_plugin(options.library, choose_interface(options));
    if (const auto* error = std::get_if<LoadError>(&loaded)) {
        std::printf("refused %s: %s: %s\n", options.library.c_str(), error->kind.c_str(), error->detail.c_str());
        return 1;
    }
    const LoadedPlugin& plugin = std::get<LoadedPlugin>(loaded);
    std::printf("loaded %s (layout %s)\n", options.library.c_str(), plugin.layout_step.c_str());

    SessionOptions session = options.session;
    session.config_directory = *config_directory;
    std::vector<std::string> problems = run_session(plugin, session);

    // Before the opener is asked what it ran, which may still be running.
    const std::size_t zombies = unreaped_children(std::chrono::seconds(2));
    std::printf("children left unreaped: %zu\n", zombies);
    if (zombies) problems.push_back("the plugin left children that ended without being waited for");

    if (opener) {
        if (const auto command = opener->recorded_command()) {
            std::string shown;
            for (const std::string& word : *command) shown += (shown.empty() ? "" : " ") + trovex::quoted_keeping_bytes(word);
            std::printf("opener ran: %s\n", shown.c_str());
            if (opener->runs() > 1) std::printf("opener ran %zu times\n", opener->runs());
        } else {
            std::printf("opener did not run\n");
        }
    }
    for (const std::string& log : options.shown_logs) show_log(trovex::join_path(*config_directory, log));

    const LedgerReport ledger = wait_for_releases(3000);
    std::printf("launcher values: %zu handed over, %zu not released, %zu released twice\n", ledger.handed_over,
                ledger.outstanding, ledger.double_releases);
    if (ledger.outstanding) problems.push_back("the plugin kept launcher values without releasing them");
    if (ledger.double_releases) problems.push_back("the plugin released launcher values twice");
    if (ledger.foreign_releases) problems.push_back("the plugin released through the launcher's table what it had not been given");

    for (const std::string& found : problems) std::printf("problem: %s\n", found.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    const auto options = parse_options(argc, argv);
    if (!options) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    const int status = run(*options);
    std::fflush(stdout);
    return status;
}
