// Running the opener utility with one argument and telling how that went.
#pragma once

#include <array>
#include <optional>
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

using OpenerOutcome = std::variant<OpenerEnded, OpenerStatusUnknown, RunFailure>;

// [launcher thread] Runs `trovex open <argument>` and waits for it to end.
OpenerOutcome run_opener(std::string_view argument);

}  // namespace trovex
