// `trovex index`: makes and refreshes the index of names, lists it, and tells
// its state.
#pragma once

#include <span>
#include <string_view>

namespace trovex::index_command {

// Exit statuses of `trovex index`.
inline constexpr int INDEX_DONE = 0;           // indexed, listed or told; also when a refresh was under way
inline constexpr int INDEX_USAGE_ERROR = 1;
inline constexpr int CONFIGURATION_UNUSABLE = 2;
inline constexpr int INDEX_UNUSABLE = 3;       // the index cannot be written, or (listing) read

// [main thread] Runs `trovex index` with the arguments after "index", printing
// on standard output and standard error itself.
int run_index_command(std::span<const std::string_view> arguments);

}  // namespace trovex::index_command
