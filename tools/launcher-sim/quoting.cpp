/*
 * Hands the UTF-8 check and the quoting to trovex helpers, adding no rules.
 */
#include "quoting.hpp"

#include "common/common.hpp"
#include "common/terminal_quoting.hpp"

namespace launcher_sim {

bool is_utf8(std::string_view text) { return trovex::utf8::is_valid(text); }

std::string display_text(std::string_view text) { return trovex::quoted_keeping_bytes(text); }

}  // namespace launcher_sim
