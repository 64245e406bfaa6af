// Running the opener utility with one argument and telling how that went.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace trovex {

// The opener utility's three words: its name, the subcommand and the argument.
std::array<std::string_view, 3> opener_words(std::string_view argument);

// Why the opener could not be run: a system error number, or no number when the
// argument holds a NUL byte that no child can be given.
struct RunFailure {
    std::optional<int> error_number;

    // Appends the failure's log text.
    void append_to(std::string& out) const;
};

// The opener ran, with this raw wait status.
struct OpenerEnded {
    int raw_status;

    // Only a normal end with exit code 0 counts.
    bool succeeded() const { return raw_status == 0; }
};

// The opener ran, but its exit status could not be collected.
struct OpenerStatusUnknown {};

// The opener had not ended when the wait gave up; it runs on and is reaped later.
struct OpenerStillRunning {};

using OpenerOutcome = std::variant<OpenerEnded, OpenerStatusUnknown, RunFailure, OpenerStillRunning>;

// How long a selection waits for the opener at most. The opener bounds its own
// choice of application below this, so that it is normally the opener that
// says what did not answer; past it, the launcher's thread goes back to the
// launcher whatever the opener is stuck in.
inline constexpr std::chrono::seconds OPENER_WAIT_LIMIT{5};

// [launcher thread] Runs `trovex open <argument>` and waits for it to end, at
// most `wait_limit`.
OpenerOutcome run_opener(std::string_view argument, std::chrono::milliseconds wait_limit = OPENER_WAIT_LIMIT);

// [any thread] Runs the opener utility, found as run_opener finds it, with
// `arguments` after its name, and waits for it to end, at most `wait_limit`.
OpenerOutcome run_opener_program(std::span<const std::string_view> arguments, std::chrono::milliseconds wait_limit);

}  // namespace trovex
