// Whether the log output could open a log file, found without creating it.
#pragma once

#include <optional>
#include <string>

namespace trovex::check_config {

// The system error the log output would meet opening `path` for appending
// (creating it when missing), or nothing when it would succeed. Creates nothing.
std::optional<int> log_open_error(const std::string& path);

}  // namespace trovex::check_config
