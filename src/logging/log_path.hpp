// Where the configured log file lies.
#pragma once

#include <string>
#include <string_view>

namespace trovex::logging_detail {

// An absolute `log` unchanged; otherwise `directory` and `log` with one "/" between
// them, unless `directory` is empty or already ends with "/".
std::string join_log_path(std::string_view directory, std::string_view log);

}  // namespace trovex::logging_detail
