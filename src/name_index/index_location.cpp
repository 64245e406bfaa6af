/*
 * Picks the path of the index file from the environment, and shortens paths under the home
 * directory for display.
 */
#include "name_index/index_location.hpp"

#include "common/common.hpp"
#include "selection/environment.hpp"
#include "selection/selection.hpp"

namespace trovex::name_index {

std::optional<std::string> index_file_path(std::optional<std::string_view> cache_home,
                                           std::optional<std::string_view> home) {
    // A relative or empty cache home counts as unset: "cache" with home "/home/u" gives
    // "/home/u/.cache/trovex/index".
    if (cache_home && cache_home->starts_with('/')) return join_path(*cache_home, "trovex/index");
    if (home && !home->empty()) return join_path(*home, ".cache/trovex/index");
    return std::nullopt;
}

std::optional<std::string> index_file_path() {
    const std::optional<std::string> home = home_directory();
    return index_file_path(posix::environment_value("XDG_CACHE_HOME"), home);
}

std::string home_form(std::string_view path, std::optional<std::string_view> home) {
    while (home && home->size() > 1 && home->back() == '/') home->remove_suffix(1);
    if (!home || home->empty() || *home == "/" || !path.starts_with(*home)) return std::string(path);
    const std::string_view rest = path.substr(home->size());
    if (rest.empty()) return "~";
    // A shared prefix is not enough: with home "/home/ann", the path "/home/anna/x" leaves "a/x"
    // and must stay whole, while "/home/ann/x" leaves "/x" and becomes "~/x".
    if (rest.front() != '/') return std::string(path);
    std::string shown(1, '~');
    shown.append(rest);
    return shown;
}

}  // namespace trovex::name_index
