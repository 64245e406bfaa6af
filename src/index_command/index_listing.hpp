// `trovex index --list`: every path in the index, from the index alone.
#pragma once

#include <string>

namespace trovex::index_command {

// [main thread] Prints the path of each entry of the index at `index_path` on
// standard output, each ended by a line feed, or by a NUL when `nul` is set.
// Gives the exit status.
int list_index(const std::string& index_path, bool nul);

}  // namespace trovex::index_command
