/*
 * Builds the texts of failures in two layers. The reason functions return a bare phrase, and
 * target_failure wraps such a phrase in the program's prefix, the quoted target and the closing
 * line feed. usage_failure and recent_list_line make the complete line themselves. Details that
 * come from other libraries go through one_line before printable, so their line feeds are spaces
 * by then.
 */
#include "failure.hpp"

#include <cerrno>
#include <cstring>

#include "common/terminal_quoting.hpp"
#include "exit_status.hpp"

namespace trovex::opener_utility {
namespace {

// `detail` on one line: what another library says may hold line feeds.
std::string one_line(std::string_view detail) {
    // Line feeds and spaces at the end are cut, line breaks inside become spaces: "bad\nkey\n"
    // gives "bad key".
    std::string out(detail);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace

Failure usage_failure(std::string_view problem) {
    return {USAGE_ERROR, "trovex: " + std::string(problem) + " (see trovex --help)\n"};
}

Failure target_failure(int exit_status, std::string_view target, std::string_view reason) {
    return {exit_status, "trovex: " + terminal_quoted(target) + ": " + std::string(reason) + "\n"};
}

std::string unreachable_file_reason(int error_number) {
    // ENOTDIR also means that nothing is there: the path goes on below something that is not a
    // directory. Other errors, such as EACCES, leave open whether the file exists, so the system's
    // own text is shown.
    if (error_number == ENOENT || error_number == ENOTDIR) return "does not exist";
    return "cannot be reached: " + std::string(std::strerror(error_number));
}

std::string no_application_reason(std::string_view type) {
    return "no application opens files of type " + printable(type);
}

std::string no_scheme_handler_reason(std::string_view scheme) {
    return "no application handles " + printable(scheme) + ": addresses (x-scheme-handler/" + printable(scheme) +
           ")";
}

std::string association_file_reason(std::string_view path, std::string_view detail) {
    return "the associations in " + printable(path) + " cannot be read, so the application cannot be chosen: " +
           printable(one_line(detail));
}

std::string no_answer_reason(long long limit_seconds) {
    return "the application could not be chosen within " + std::to_string(limit_seconds) +
           " s: a file of the desktop's application database, or the file system of the target, does not answer";
}

std::string start_failure_reason(std::string_view name, std::string_view id, std::string_view detail) {
    return printable(name) + " (" + printable(id) + ") could not be started: " + printable(one_line(detail));
}

// A whole line without an exit status: the caller returns it with STARTED, so an opening that was
// not recorded still counts as a success.
std::string recent_list_line(std::string_view path, std::string_view detail) {
    return "trovex: opened, but the list of recent files " + printable(path) + " was left as it was: " +
           printable(one_line(detail)) + "\n";
}

}  // namespace trovex::opener_utility
