/*
 * Gathers what index_status_line needs, the index path, the configured rules and the present time,
 * and returns its line; without a path it stops before loading the configuration.
 */
#include "index_report.hpp"

#include <time.h>

#include <variant>

#include "config/config.hpp"
#include "name_index/index_location.hpp"
#include "name_index/index_status.hpp"
#include "selection/selection.hpp"

namespace trovex::check_config {

std::string index_report(std::string_view directory) {
    const std::optional<std::string> index_path = name_index::index_file_path();
    if (!index_path) return "index: neither XDG_CACHE_HOME nor HOME tells where it goes\n";
    // The plugin takes the defaults when it does not use the file.
    auto loaded = load_config(directory);
    const Config config = std::holds_alternative<Config>(loaded) ? std::get<Config>(loaded) : Config{};
    auto rules = name_index::rules_of(config);
    // Stays empty when rules_of reports a problem, and the status line is made all the same.
    std::optional<name_index::IndexRules> configured;
    if (auto* usable = std::get_if<name_index::IndexRules>(&rules)) configured = std::move(*usable);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The seconds are widened to 64 bits before multiplying; 5 s and 7 ns give 5'000'000'007.
    return name_index::index_status_line(*index_path, configured,
                                         static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec,
                                         home_directory());
}

}  // namespace trovex::check_config
