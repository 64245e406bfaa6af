// The exit statuses of `trovex`, the ones openers conventionally use.
#pragma once

namespace trovex::opener_utility {

inline constexpr int STARTED = 0;         // the application was started (for query: found)
inline constexpr int USAGE_ERROR = 1;     // unknown subcommand, no or too many arguments, a malformed target
inline constexpr int TARGET_MISSING = 2;  // the target does not exist
inline constexpr int NO_APPLICATION = 3;  // no application handles its type or scheme
inline constexpr int START_FAILED = 4;    // the application could not be started
inline constexpr int NO_ANSWER = 5;       // the application could not be chosen in time: a file did not answer

}  // namespace trovex::opener_utility
