// Where the index is, and how its paths are shown to the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trovex::name_index {

// The index file: $XDG_CACHE_HOME/trovex/index when that variable is an
// absolute path, else HOME/.cache/trovex/index; nothing without either.
std::optional<std::string> index_file_path(std::optional<std::string_view> cache_home,
                                           std::optional<std::string_view> home);

// [main thread] The index file of this process's environment.
std::optional<std::string> index_file_path();

// `path` with the home directory `home` written as "~", as a user writes it.
std::string home_form(std::string_view path, std::optional<std::string_view> home);

}  // namespace trovex::name_index
