// The plugin's State and the initialisation step that makes it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "browsing/browsing.hpp"
#include "config/config.hpp"
#include "logging/logging.hpp"

namespace trovex {

// What initialisation produces and every later operation may read.
struct State {
    Config config;
    std::optional<LogGuard> log_guard;  // present when a log file was opened
    std::unique_ptr<browsing::Browser> browser;  // present when the Config turns browsing on
};

// [initialisation thread] Reads the configuration in `directory`, falling back
// to the defaults, and starts the log it names. Throws LogSetupFailure when the
// log cannot be set up.
State run_initialisation_step(std::string_view directory);

}  // namespace trovex
