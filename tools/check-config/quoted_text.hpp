// A text written as a quoted string of the configuration notation, so that what
// the check prints can be pasted back into trovex.obn.
#pragma once

#include <string>
#include <string_view>

namespace trovex::check_config {

// `text` between quotes, with quotes, backslashes and control characters escaped.
std::string quoted_in_notation(std::string_view text);

}  // namespace trovex::check_config
