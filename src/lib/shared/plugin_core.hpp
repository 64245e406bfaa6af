// What both launcher interfaces do behind their operations: the plugin's State
// and its initialisation, the answer to a query and the selection, converted
// to and from the boundary's records.
#pragma once

#include <chrono>

#include "boundary/records.hpp"

namespace trovex::lib {

using namespace boundary;

// How long a query waits for the State.
enum class StateWait {
    // For an initialisation step that holds the State, however long it takes.
    WhileInitialising,
    // For every initialisation begun, also one whose thread has yet to start, but
    // never longer than INITIALISATION_WAIT_LIMIT.
    ForInitialisationBegun,
};

inline constexpr std::chrono::seconds INITIALISATION_WAIT_LIMIT{1};

// [launcher thread] Starts the initialisation step for `config_directory`, whose
// ownership it takes, on a detached thread of its own; returns at once.
void start_initialisation(FfiString config_directory);

// [worker thread] The results for `query`, whose ownership it takes, matched
// against the State in force; empty while there is none. A failure is written
// to standard error and answered with no results.
FfiVector answer_query(FfiString query, StateWait wait) noexcept;

// [launcher thread] The plugin's name and icon, new texts equal on every call.
PluginDescription describe_plugin();

// [launcher thread] Opens the selected result, whose ownership it takes, and
// answers Close. Blocks until the opener utility has ended.
SelectionReply open_selected(MatchItem selected);

}  // namespace trovex::lib
