// The thin layer over the process environment and the user database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trovex::posix {

// [launcher thread] The value of the environment variable named by exactly the
// bytes of `name`, which must not contain a NUL byte; nothing when unset. The
// view is valid until the environment changes.
std::optional<std::string_view> environment_value(std::string_view name);

// [launcher thread] The home directory field of the user database entry for the
// real user id; nothing when the lookup fails or there is no entry.
std::optional<std::string> user_database_home();

}  // namespace trovex::posix
