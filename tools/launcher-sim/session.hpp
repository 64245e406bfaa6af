// Drives a loaded plugin as the launcher does: init, info, queries polled every
// millisecond, a selection, and the release of everything handed back and forth.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "loader.hpp"

namespace launcher_sim {

struct SessionOptions {
    std::string config_directory;
    std::vector<std::string> queries;     // typed one after another; the last one is shown
    std::optional<std::size_t> selection;  // index of the result to select
    int poll_timeout_ms = 10000;
};

// Runs the session, printing what the launcher would show; returns the problems
// found in what the plugin did (empty when it behaved).
std::vector<std::string> run_session(const LoadedPlugin& plugin, const SessionOptions& options);

}  // namespace launcher_sim
