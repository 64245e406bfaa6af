// How the check shows a path at the start of a line of its report.
#pragma once

#include <string>
#include <string_view>

namespace trovex::check_config {

// `path` as it is, unless a control character in it (a NUL, a line feed, an
// escape sequence) would garble the report: then quoted as the configuration
// notation quotes it, with that character escaped.
std::string shown_path(std::string_view path);

}  // namespace trovex::check_config
