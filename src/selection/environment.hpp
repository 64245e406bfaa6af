// The thin layer over the process environment and the user database.
#pragma once

#include <pwd.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::posix {

// [launcher thread] The value of the environment variable named by exactly the
// bytes of `name`, which must not contain a NUL byte; nothing when unset. The
// view is valid until the environment changes.
std::optional<std::string_view> environment_value(std::string_view name);

// A user database lookup by user id with the signature of getpwuid_r.
using PasswdLookup = int (*)(uid_t, passwd*, char*, std::size_t, passwd**);

// [launcher thread] The home directory field of the user database entry for the
// real user id; nothing when the lookup fails or there is no entry. The work
// buffer starts at the size sysconf suggests and is doubled while the lookup
// reports it too small, up to 1 MiB.
std::optional<std::string> user_database_home(PasswdLookup lookup = getpwuid_r);

}  // namespace trovex::posix
