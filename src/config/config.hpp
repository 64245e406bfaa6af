// The plugin's configuration and the initialisation step that reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "logging/logging.hpp"

namespace trovex {

struct Config {
    std::string prefix = ":open";
    std::optional<std::string> log;  // a path, relative to the configuration directory unless absolute
};

// What initialisation produces and every later operation may read.
struct State {
    Config config;
    std::optional<LogGuard> log_guard;  // present when a log file was opened
};

// [initialisation thread] Reads the configuration in `directory`, falling back
// to the defaults, and starts the log it names. Throws LogSetupFailure when the
// log cannot be set up.
State run_initialisation_step(std::string_view directory);

}  // namespace trovex
