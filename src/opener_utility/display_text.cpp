/*
 * Forwards to the common quoting functions, so that their rules stay in one place.
 */
#include "display_text.hpp"

#include "common/terminal_quoting.hpp"

namespace trovex::opener_utility {

std::string quoted(std::string_view text) { return terminal_quoted(text); }

// Without the qualifier the call would find this function and recurse.
std::string printable(std::string_view text) { return trovex::printable(text); }

std::string shell_word(std::string_view text) { return trovex::shell_word(text); }

std::string shell_command(const std::vector<std::string>& words) { return trovex::shell_command(words); }

}  // namespace trovex::opener_utility
