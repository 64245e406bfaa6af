// Drives a loaded plugin as the launcher of its interface generation does:
// init, info, the queries, a selection, and the release of everything handed
// back and forth.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "loader.hpp"

namespace launcher_sim {

// A file of the configuration directory renamed, as log rotation does.
struct FileMove {
    std::string from;  // both relative to the configuration directory unless absolute
    std::string to;
};

// One more init, as the provider's Reset does.
struct ResetStep {
    std::vector<FileMove> moves_first;  // made before the configuration file is rewritten
    std::optional<std::string> config;  // the configuration file's new text; none: left as it is
};

struct SessionOptions {
    std::string config_directory;
    std::vector<std::string> queries;      // typed one after another; the last one is shown
    std::optional<std::size_t> selection;  // index of the result to select
    std::vector<ResetStep> resets;         // made one after another, before the queries
    int answer_timeout_ms = 10000;         // how long a query or a thread may take
};

// [launcher thread] Runs the session the plugin's interface calls for, printing
// what the launcher would show; returns the problems found in what the plugin
// did (empty when it behaved).
std::vector<std::string> run_session(const LoadedPlugin& plugin, const SessionOptions& options);

// The two generations' sessions.
std::vector<std::string> run_session_0_1(const LoadedPlugin& plugin, const SessionOptions& options);
std::vector<std::string> run_session_25(const LoadedPlugin& plugin, const SessionOptions& options);

}  // namespace launcher_sim
