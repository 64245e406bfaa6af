// Opening a selected result: trimming, expansion and the run of the opener utility.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace trovex {

// [launcher thread] Trims and expands the description, runs the opener utility
// with it and waits for the opener to end, at most OPENER_WAIT_LIMIT; failures
// go to the log.
void open_selection(std::string_view title, std::optional<std::string_view> description);

// [launcher thread] Runs the opener utility with `path` exactly as it is, bytes
// that are not UTF-8 included, and waits for it as open_selection does; logged as a
// selection is.
void open_literal_path(std::string_view title, std::string_view path);

// Why a variable lookup found no usable value.
struct LookupCause {
    enum class Kind : std::uint8_t {
        Unset,    // the environment has no variable of that name
        NotUtf8,  // the variable is set, but its value is not valid UTF-8
    };
    Kind kind = Kind::Unset;
    std::string value;  // for NotUtf8: the value, byte for byte
};

// The lookup that ended an expansion.
struct ExpansionError {
    std::string name;  // exactly the characters taken as the name, possibly none
    LookupCause cause;

    // Appends the error's message text, e.g. "error looking key 'NOPE' up:
    // environment variable not found".
    void append_to(std::string& out) const;
};

// What expand_argument gives: the expanded text, or the error that ended it.
class ExpansionResult {
public:
    // The input itself, when nothing in it needed expanding.
    explicit ExpansionResult(std::string_view unchanged_input) : value_(unchanged_input) {}
    explicit ExpansionResult(std::string expanded) : value_(std::move(expanded)) {}
    explicit ExpansionResult(ExpansionError error) : value_(std::move(error)) {}

    bool succeeded() const { return !std::holds_alternative<ExpansionError>(value_); }

    // The expanded text; when nothing was expanded, these are the input's own
    // bytes. Only for a result that succeeded.
    std::string_view text() const {
        if (const auto* unchanged = std::get_if<std::string_view>(&value_)) return *unchanged;
        return std::get<std::string>(value_);
    }

    // The error. Only for a result that did not succeed.
    const ExpansionError& error() const { return std::get<ExpansionError>(value_); }

private:
    std::variant<std::string_view, std::string, ExpansionError> value_;
};

// [launcher thread] Expands the variables ($NAME, ${NAME}, ${NAME:-default}, and
// $$ for a dollar sign) in `input`, then a leading tilde. The result may view
// `input`, which must then outlive it.
ExpansionResult expand_argument(std::string_view input);

// [launcher thread] The user's home directory: HOME when it is a non-empty UTF-8
// text, else the user database's entry for the real user id when that is one;
// nothing otherwise.
std::optional<std::string> home_directory();

}  // namespace trovex
