/*
 * Turns one request to run the opener into a child process and its result into an OpenerOutcome.
 * run_opener puts the subcommand before its argument and delegates to run_opener_program, which
 * copies the words, calls posix::run_child and maps each kind of ChildOutcome to its counterpart.
 * opener_words only supplies the same words for logging and starts nothing.
 */
#include "selection/opener_run.hpp"

#include <string>
#include <vector>

#include "common/common.hpp"
#include "selection/opener_process.hpp"
#include "logging/logging.hpp"

namespace trovex {
namespace {

constexpr const char* OPENER_PROGRAM = "trovex";
constexpr const char* OPENER_SUBCOMMAND = "open";

}  // namespace

std::array<std::string_view, 3> opener_words(std::string_view argument) {
    return {OPENER_PROGRAM, OPENER_SUBCOMMAND, argument};
}

void RunFailure::append_to(std::string& out) const {
    if (error_number) {
        SystemErrorText{*error_number}.append_to(out);
    } else {
        out.append("nul byte found in provided data");
    }
}

OpenerOutcome run_opener(std::string_view argument, std::chrono::milliseconds wait_limit) {
    const std::string_view arguments[] = {OPENER_SUBCOMMAND, argument};
    return run_opener_program(arguments, wait_limit);
}

OpenerOutcome run_opener_program(std::span<const std::string_view> arguments, std::chrono::milliseconds wait_limit) {
    // The child needs NUL-terminated copies; the vector itself is the C library's
    // char* const[], which it does not write to.
    std::vector<std::string> terminated;
    terminated.reserve(arguments.size());
    for (const std::string_view argument : arguments) {
        // A C string ends at its first NUL, so the child would get a shortened argument; the run
        // is refused before any process starts.
        if (argument.find('\0') != std::string_view::npos) return RunFailure{std::nullopt};
        terminated.emplace_back(argument);
    }
    std::vector<char*> vector{const_cast<char*>(OPENER_PROGRAM)};
    // Pointers are taken only after `terminated` is complete, as a reallocation could move short
    // strings stored inside their objects.
    for (std::string& argument : terminated) vector.push_back(argument.data());
    vector.push_back(nullptr);
    const posix::ChildOutcome outcome = posix::run_child(OPENER_PROGRAM, vector.data(), wait_limit);
    if (const auto* failure = std::get_if<posix::SystemFailure>(&outcome)) return RunFailure{failure->error_number};
    if (std::holds_alternative<posix::ChildStatusUnknown>(outcome)) return OpenerStatusUnknown{};
    if (std::holds_alternative<posix::ChildStillRunning>(outcome)) return OpenerStillRunning{};
    return OpenerEnded{std::get<posix::ChildEnded>(outcome).raw_status};
}

}  // namespace trovex
