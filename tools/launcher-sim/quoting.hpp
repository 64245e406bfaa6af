// Shows texts unambiguously on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace launcher_sim {

// Whether `text` is well-formed UTF-8.
bool is_utf8(std::string_view text);

// The text between double quotes, with quotes, backslashes and control bytes escaped.
std::string display_text(std::string_view text);

}  // namespace launcher_sim
