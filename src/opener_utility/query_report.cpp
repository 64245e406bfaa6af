/*
 * Formats the "key: value" lines of a query in two separate parts, so that the target's part can
 * still be printed, along with the failure, when no application is found.
 */
#include "query_report.hpp"

#include "common/terminal_quoting.hpp"

namespace trovex::opener_utility {

std::string target_report(std::string_view target, std::string_view type) {
    return "target: " + printable(target) + "\ntype: " + printable(type) + "\n";
}

std::string application_report(const ApplicationReport& application) {
    std::string report = "entry: " + printable(application.id) + "\n";
    report += "name: " + printable(application.name) + "\n";
    report += "entry file: " + printable(application.desktop_file) + "\n";
    report += "command: ";
    // An empty command stands for an Exec line that could not be split, so it gets a note in place
    // of a command.
    report += application.command.empty() ? std::string("(the Exec line cannot be read)")
                                          : shell_command(application.command);
    report += "\n";
    if (application.in_terminal) report += "terminal: yes, in the terminal emulator that GIO finds\n";
    return report;
}

}  // namespace trovex::opener_utility
