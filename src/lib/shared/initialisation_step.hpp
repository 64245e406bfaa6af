// The plugin's State and the initialisation step that makes it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "browsing/browsing.hpp"
#include "config/config.hpp"
#include "finding/finding.hpp"
#include "logging/logging.hpp"
#include "recent/recent_files.hpp"

namespace trovex {

// What initialisation produces and every later operation may read.
struct State {
    Config config;
    // Present when a log file was opened. A later State that names the same file
    // holds another guard of the same writer, so releasing this one keeps the log;
    // one naming another file (or the file now at that name) has a writer of its own.
    std::optional<LogGuard> log_guard;
    std::unique_ptr<browsing::Browser> browser;  // present when the Config turns browsing on
    std::unique_ptr<finding::Finder> finder;     // present when the Config turns finding on
    std::unique_ptr<recent::RecentFiles> recent_files;  // with browsing, when GLib can be loaded
};

// [initialisation thread] Reads the configuration in `directory`, falling back
// to the defaults, and starts the log it names, or keeps the running log when it
// names that file again (each reset runs this again). Throws LogSetupFailure when
// the log cannot be set up; the log in use then stays as it was.
State run_initialisation_step(std::string_view directory);

}  // namespace trovex
