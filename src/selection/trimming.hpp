// Trimming the selected text before it is expanded.
#pragma once

#include <string_view>

namespace trovex {

// `text` without the White_Space characters at its start and end; the view lies
// inside `text`. Bytes that are not UTF-8 count as other characters.
std::string_view trim_white_space(std::string_view text);

}  // namespace trovex
