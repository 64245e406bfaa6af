// The initialisation step: the Config, or the defaults, and the log it names.
#include <utility>
#include <variant>

#include "lib/shared/initialisation_step.hpp"
#include "logging/logging.hpp"

namespace trovex {

State run_initialisation_step(std::string_view directory) {
    State state;
    std::variant<Config, ConfigError> loaded = load_config(directory);
    if (const auto* error = std::get_if<ConfigError>(&loaded)) {
        // Written only when an earlier initialisation of this process started a
        // log; otherwise discarded without being formatted.
        emit_event(LogLevel::Error, *error);
    } else {
        state.config = std::get<Config>(std::move(loaded));
    }
    if (state.config.log) state.log_guard.emplace(start_log_output(directory, *state.config.log));
    // After the log, which then hears why GIO could not be loaded.
    if (state.config.browse) {
        state.browser = browsing::make_browser(state.config.browse_limit, state.config.thumbnails);
        state.recent_files = recent::make_recent_files(state.config.browse_limit, state.config.thumbnails);
    }
    if (state.config.find) state.finder = finding::make_finder(state.config, directory);
    return state;
}

}  // namespace trovex
