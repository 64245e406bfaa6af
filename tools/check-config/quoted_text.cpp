/*
 * Hands the text to the shared quoting function, whose qualified name keeps the call from
 * recursing.
 */
#include "quoted_text.hpp"

#include "common/terminal_quoting.hpp"

namespace trovex::check_config {

std::string quoted_in_notation(std::string_view text) { return trovex::quoted_in_notation(text); }

}  // namespace trovex::check_config
