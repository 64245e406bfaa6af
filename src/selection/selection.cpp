// What selecting the plugin's result does: trim, expand, log, run the opener.
#include "common/log_quoting.hpp"
#include "logging/logging.hpp"
#include "selection/opener_run.hpp"
#include "selection/opener_logging.hpp"
#include "selection/selection.hpp"
#include "selection/trimming.hpp"

namespace trovex {
namespace {

// Neither a success nor a failure: the opener ran, and its end went unseen.
// A launcher that ignores SIGCHLD, or reaps every child itself, causes it.
constexpr std::string_view STATUS_UNKNOWN =
    "Exit status unknown: the command ran, but the launcher collected its end before the plugin could wait for it";

// The launcher must not freeze on an opener stuck in a file that does not answer.
struct StillRunning {
    void append_to(std::string& out) const {
        out.append("The opener did not finish within ")
            .append(std::to_string(OPENER_WAIT_LIMIT.count()))
            .append(" s; it goes on without the launcher waiting");
    }
};

}  // namespace

void open_selection(std::string_view title, std::optional<std::string_view> description) {
    const std::string_view trimmed = trim_white_space(description.value_or(std::string_view{}));
    const ExpansionResult expansion = expand_argument(trimmed);
    // A failed expansion leaves the text as trimming left it, tilde included.
    std::string_view argument = trimmed;
    if (expansion.succeeded()) {
        argument = expansion.text();
    } else {
        emit_event(LogLevel::Error, expansion.error());
    }
    run_opener_logged(title, argument);
}

void run_opener_logged(std::string_view title, std::string_view argument) {
    emit_event(LogLevel::Info, "Title: ", QuotedText{title});
    // Bare, as the opener gets it, but a newline or an escape sequence in it
    // must not forge lines of the log or reach the terminal of its reader.
    emit_event(LogLevel::Info, "Argument: ", ControlsEscaped{argument});
    const std::array<std::string_view, 3> words = opener_words(argument);
    emit_event(LogLevel::Info, "Running Command: ", CommandLine{words});

    const OpenerOutcome outcome = run_opener(argument);
    if (const auto* failure = std::get_if<RunFailure>(&outcome)) {
        emit_event(LogLevel::Error, *failure);
    } else if (std::holds_alternative<OpenerStatusUnknown>(outcome)) {
        emit_event(LogLevel::Info, STATUS_UNKNOWN);
    } else if (std::holds_alternative<OpenerStillRunning>(outcome)) {
        emit_event(LogLevel::Error, StillRunning{});
    } else if (!std::get<OpenerEnded>(outcome).succeeded()) {
        emit_event(LogLevel::Error, "Failed to run command");
    }
}

}  // namespace trovex
