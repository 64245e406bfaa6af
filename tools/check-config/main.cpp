// trovex-check-config [DIRECTORY]: tells whether the plugin will use the
// trovex.obn in the launcher's configuration directory, and what it reads there;
// then which launcher interface each trovex library in the plugin directories speaks.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "configuration_check.hpp"
#include "failure_reporting.hpp"
#include "index_report.hpp"
#include "plugin_libraries.hpp"

namespace {

using namespace trovex::check_config;

// The exit statuses listed here must stay in step with the constants that check() returns.
constexpr std::string_view USAGE =
    "usage: trovex-check-config [DIRECTORY]\n"
    "       trovex-check-config --help | --version\n"
    "Reads DIRECTORY/trovex.obn as the trovex plugin does and prints the prefix and the log\n"
    "file it will use, or why it will not use the file and take the defaults instead.\n"
    "DIRECTORY defaults to $XDG_CONFIG_HOME/anyrun, else ~/.config/anyrun.\n"
    "Exit status: 0 the file is used, 1 it is not used, 2 a usage error,\n"
    "3 the file is used but its log cannot be opened, so the plugin will not start,\n"
    "4 the check itself failed (out of memory, or its report could not be written).\n"
    "It also tells whether browsing and finding by name are on, and the state of the index\n"
    "of names that trovex index makes.\n"
    "Then it lists the trovex libraries in anyrun's plugin directories with the launcher\n"
    "interface each one speaks, and what the `plugins` list of anyrun's configuration file\n"
    "must name; this part does not change the exit status.\n"
    "Every field of trovex.obn is described in trovex.obn(5).\n";

// Hands `exit_status` back so that check() can print and leave in one statement: stdout for help
// that was asked for, stderr after a usage error.
int print_usage(std::FILE* stream, int exit_status) {
    std::fwrite(USAGE.data(), 1, USAGE.size(), stream);
    return exit_status;
}

// The launcher hides why it refuses a library, so the check says which
// interface each library speaks.
void print_plugin_libraries() {
    // Every directory is surveyed before the report is built, because its closing advice compares
    // libraries across directories.
    std::vector<PluginDirectory> directories;
    for (const std::string& path :
         plugin_directories(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")))
        directories.push_back(survey_plugin_directory(path));
    const std::string report = "\n" + plugin_library_report(directories);
    std::fwrite(report.data(), 1, report.size(), stdout);
}

// Settles the arguments first, then prints three parts in a fixed order: the configuration, the
// index, the libraries. The first part alone decides the exit status of a completed check.
int check(int argc, char** argv) {
    if (argc > 2) return print_usage(stderr, USAGE_ERROR);
    std::optional<std::string> directory;
    if (argc == 2) {
        const std::string_view argument = argv[1];
        if (argument == "-h" || argument == "--help") return print_usage(stdout, FILE_USED);
        if (argument == "--version") {
            std::fputs("trovex-check-config " TROVEX_VERSION "\n", stdout);
            return FILE_USED;
        }
        // Any other argument is taken as the directory, even one that starts with a dash.
        directory = std::string(argument);
    } else {
        directory = default_configuration_directory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        if (!directory) {
            std::fputs("trovex-check-config: neither XDG_CONFIG_HOME nor HOME is set; name the directory\n", stderr);
            return print_usage(stderr, USAGE_ERROR);
        }
    }
    const CheckOutcome outcome = check_configuration(*directory);
    // The report goes to stdout just when the file is used without trouble. The index and library
    // parts go to stdout either way.
    std::FILE* stream = outcome.exit_status == FILE_USED ? stdout : stderr;
    std::fwrite(outcome.report.data(), 1, outcome.report.size(), stream);
    // Flushed before the index is examined, so the verdict on the configuration is already handed
    // over if a later step fails.
    std::fflush(stream);
    const std::string index = index_report(*directory);
    std::fwrite(index.data(), 1, index.size(), stdout);
    print_plugin_libraries();
    return outcome.exit_status;
}

}  // namespace

int main(int argc, char** argv) {
    // Argument handling and the building of all three reports run inside the wrapper, so an
    // exception from any of them passes through it.
    return run_reporting_failures([argc, argv] { return check(argc, argv); });
}
