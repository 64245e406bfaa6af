#include "common/common.hpp"
#include "selection/environment.hpp"
#include "selection/selection.hpp"

namespace trovex {
namespace {

bool is_usable(std::string_view home) { return !home.empty() && utf8::is_valid(home); }

}  // namespace

std::optional<std::string> home_directory() {
    // A HOME that cannot be used is treated as unset, as an empty one is.
    if (const std::optional<std::string_view> variable = posix::environment_value("HOME");
        variable && is_usable(*variable)) {
        return std::string(*variable);
    }
    std::optional<std::string> home = posix::user_database_home();
    if (home && !is_usable(*home)) home.reset();
    return home;
}

}  // namespace trovex
