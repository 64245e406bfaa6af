// What `trovex` asks the system directly: the current directory, whether a file
// exists, and the variables that place the associations files.
#pragma once

#include <optional>
#include <string>

#include "association_files.hpp"

namespace trovex::opener_utility {

// [main thread] The current directory, or nothing when it cannot be found.
std::optional<std::string> current_directory();

// [main thread] The system error of looking up `path` (following symbolic
// links), or nothing when there is a file.
std::optional<int> lookup_error(const std::string& path);

// [main thread] The base directory variables of this process's environment.
BaseDirectories base_directories_from_environment();

}  // namespace trovex::opener_utility
