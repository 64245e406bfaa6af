/*
 * Turns the arguments into IndexOptions, or into one line that says what is wrong. A single pass
 * reads each option with its value, and the checks on which options go together wait until the
 * pass is over, so the order of the options does not matter: "-0 --list" is as good as "--list
 * -0".
 */
#include "index_command/index_options.hpp"

#include "common/terminal_quoting.hpp"

namespace trovex::index_command {
namespace {

UsageError usage_error(std::string_view problem) {
    return {"trovex: index: " + std::string(problem) + " (see trovex index --help)\n"};
}

}  // namespace

// The limit of 4 threads repeats default_threads, and the exit statuses repeat the constants in
// index_command.hpp, so a change there has to be made here too.
const std::string_view INDEX_USAGE =
    "usage: trovex index [--quiet] [--wait] [--background] [--threads N] [--config-dir DIR]\n"
    "       trovex index --list [-0]\n"
    "       trovex index --status [--config-dir DIR]\n"
    "\n"
    "Makes or refreshes the index of the names below the roots that trovex.obn names\n"
    "(find_roots, find_exclude, find_hidden; the home directory by default), in\n"
    "$XDG_CACHE_HOME/trovex/index or ~/.cache/trovex/index. Only directories that\n"
    "changed since the last index are read again.\n"
    "\n"
    "--quiet         print only errors\n"
    "--wait          wait for a refresh under way, then refresh (else say so and end)\n"
    "--background    detach, lower the CPU and I/O priority to idle, then refresh\n"
    "--threads N     check the directories' stamps on N threads (default: one per\n"
    "                processor, at most 4)\n"
    "--config-dir DIR  read DIR/trovex.obn (default $XDG_CONFIG_HOME/anyrun or\n"
    "                ~/.config/anyrun)\n"
    "--list          print every path in the index, one a line (-0: each ended by NUL)\n"
    "--status        print the roots, the rules, the entries, the age and size of the\n"
    "                index, and whether a refresh is under way\n"
    "\n"
    "Exit status: 0 done (also when another refresh was under way), 1 usage error,\n"
    "2 the configuration cannot be used, 3 the index cannot be written or read.\n";

std::variant<IndexOptions, UsageError> parse_index_options(std::span<const std::string_view> arguments) {
    IndexOptions options;
    // Kept apart from options.action until the end: setting the action at once would let the later
    // of --list and --status win unnoticed.
    bool list = false;
    bool status = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        // Ends the parsing at once, so nothing after it is checked; a mistake before it is still
        // reported.
        if (argument == "--help" || argument == "-h") {
            options.action = IndexOptions::Action::Help;
            return options;
        }
        if (argument == "--quiet" || argument == "-q") {
            options.quiet = true;
        } else if (argument == "--wait") {
            options.wait = true;
        } else if (argument == "--background") {
            options.background = true;
        } else if (argument == "--list") {
            list = true;
        } else if (argument == "-0") {
            options.nul = true;
        } else if (argument == "--status") {
            status = true;
        } else if (argument == "--threads") {
            // A missing value becomes an empty text, which the length test refuses. Only one digit
            // passes, so "0" and "12" are refused while "8" gives '8' - '0' = 8.
            const std::string_view count = at + 1 < arguments.size() ? arguments[++at] : std::string_view();
            if (count.size() != 1 || count[0] < '1' || count[0] > '9')
                return usage_error("--threads needs a number from 1 to 9");
            options.threads = static_cast<unsigned>(count[0] - '0');
        } else if (argument == "--config-dir") {
            // The next argument is taken as the directory whatever it looks like, even when it
            // starts with a dash.
            if (at + 1 == arguments.size()) return usage_error("--config-dir needs a directory");
            options.config_dir = std::string(arguments[++at]);
        } else if (argument.starts_with("--config-dir=")) {
            // "--config-dir=" is 13 characters long, so "--config-dir=/etc/x" leaves "/etc/x".
            options.config_dir = std::string(argument.substr(13));
        } else {
            return usage_error("unknown option " + terminal_quoted(argument));
        }
    }
    if (list && status) return usage_error("--list and --status do not go together");
    if (options.nul && !list) return usage_error("-0 goes with --list");
    // Zero threads can only mean that --threads was not given, since the parser refuses a zero.
    // --quiet is let through with --list and --status.
    if ((list || status) && (options.wait || options.background || options.threads != 0))
        return usage_error("--wait, --background and --threads go with a refresh, not with --list or --status");
    if (list && options.config_dir) return usage_error("--list reads the index alone, without --config-dir");
    if (list) options.action = IndexOptions::Action::List;
    if (status) options.action = IndexOptions::Action::Status;
    return options;
}

}  // namespace trovex::index_command
