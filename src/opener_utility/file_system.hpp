// What `trovex` asks the system directly: the current directory and whether a
// file exists.
#pragma once

#include <optional>
#include <string>

namespace trovex::opener_utility {

// [main thread] The current directory, or nothing when it cannot be found.
std::optional<std::string> current_directory();

// [main thread] The system error of looking up `path` (following symbolic
// links), or nothing when there is a file.
std::optional<int> lookup_error(const std::string& path);

}  // namespace trovex::opener_utility
