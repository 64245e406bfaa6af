// Whether the log output could open a log file, found without creating it.
#pragma once

#include <optional>
#include <string>

#include "common/file_opening.hpp"

namespace trovex::check_config {

// Why the log output would fail to open `path` for appending (creating it when
// missing), or nothing when it would succeed. Creates nothing and never waits
// on a FIFO or a device.
std::optional<FileOpenFailure> log_open_failure(const std::string& path);

}  // namespace trovex::check_config
