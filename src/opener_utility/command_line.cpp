/*
 * Maps the arguments to one Command by their count and the first word; every mistake comes back as
 * a usage failure instead of being printed here. The target in a Request borrows from the
 * arguments, which must outlive it.
 */
#include "command_line.hpp"

#include <string>

#include "common/terminal_quoting.hpp"

namespace trovex::opener_utility {

// The 3 seconds in the last line repeat CHOICE_TIME_LIMIT and change together with it.
const std::string_view USAGE =
    "usage: trovex open [--no-recent] TARGET\n"
    "       trovex query TARGET\n"
    "       trovex index [OPTIONS]   (see trovex index --help)\n"
    "       trovex --help | --version\n"
    "\n"
    "open   opens TARGET with the application that the desktop's associations choose and\n"
    "       returns as soon as the application has started. It adds TARGET to the desktop's\n"
    "       recently used files (recently-used.xbel) unless --no-recent is given.\n"
    "query  prints the type of TARGET, the chosen desktop entry and the command that open\n"
    "       would run, without starting anything.\n"
    "index  makes or refreshes the index of the names of your files, lists it or tells\n"
    "       its state.\n"
    "\n"
    "TARGET is a path (absolute or relative), a file: address, or an address such as\n"
    "https://example.org or mailto:ana@example.org, which goes to the application of its\n"
    "scheme.\n"
    "\n"
    "Exit status: 0 started (query: found), 1 usage error, 2 the target does not exist,\n"
    "3 no application handles its type or scheme, 4 the application could not be started,\n"
    "5 no application could be chosen within 3 seconds.\n";

Command parse_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) return usage_failure("no subcommand: give open or query and a target");
    const std::string_view first = arguments[0];
    // Counts only when alone: "open --help" takes "--help" as its target, and "--help x" is an
    // unknown subcommand.
    if (arguments.size() == 1 && (first == "--help" || first == "-h")) return ShowHelp{};
    if (arguments.size() == 1 && first == "--version") return ShowVersion{};
    Subcommand subcommand;
    if (first == "open") {
        subcommand = Subcommand::Open;
    } else if (first == "query") {
        subcommand = Subcommand::Query;
    } else {
        return usage_failure(std::string("unknown subcommand ").append(terminal_quoted(first)).append(": give open or query and a target"));
    }
    // Only before a target: a lone "--no-recent" is a target of that name.
    const bool no_recent = subcommand == Subcommand::Open && arguments.size() == 3 && arguments[1] == "--no-recent";
    // "open --no-recent x" has three arguments and ends here with the target "x"; "query
    // --no-recent x" goes on and fails below as two targets.
    if (no_recent) return Request{subcommand, arguments[2], false};
    if (arguments.size() == 1) return usage_failure(std::string(first).append(" needs a target"));
    if (arguments.size() > 2) {
        std::string problem = std::string(first).append(" takes one target, given");
        // Lists everything after the subcommand, quoted, so that the user sees how the shell split
        // a name with spaces: open my file shows "my" and "file".
        for (const std::string_view argument : arguments.subspan(1)) problem.append(" ").append(terminal_quoted(argument));
        return usage_failure(problem);
    }
    // Leaves records_recent at its default, true, for query as well.
    return Request{subcommand, arguments[1]};
}

}  // namespace trovex::opener_utility
