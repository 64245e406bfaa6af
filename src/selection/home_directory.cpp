#include "selection/environment.hpp"
#include "selection/selection.hpp"
#include "common/common.hpp"

namespace trovex {

std::optional<std::string> home_directory() {
    std::optional<std::string> home;
    if (const std::optional<std::string_view> variable = posix::environment_value("HOME");
        variable && !variable->empty()) {
        home.emplace(*variable);
    } else {
        home = posix::user_database_home();
        if (home && home->empty()) home.reset();
    }
    if (home && !utf8::is_valid(*home)) home.reset();
    return home;
}

}  // namespace trovex
