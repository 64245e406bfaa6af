// What both launcher interfaces do behind their operations: the plugin's State
// and its initialisation, the answer to a query and the selection, converted
// to and from the boundary's records.
#pragma once

#include <chrono>
#include <string_view>

#include "boundary/records.hpp"
#include "lib/shared/initialisation_step.hpp"

namespace trovex::lib {

using namespace boundary;

// How long a query waits at most for the initialisations begun before it, also
// one whose thread has yet to start, so that the first query already sees the
// configured prefix and none waits on an initialisation that blocks.
inline constexpr std::chrono::seconds INITIALISATION_WAIT_LIMIT{1};

// Makes the State from the configuration directory; may take long and may throw.
using InitialisationStep = State (*)(std::string_view config_directory);

// [launcher thread] Starts `step` for `config_directory`, whose ownership it
// takes, on a detached thread of its own; returns at once.
void start_initialisation(FfiString config_directory, InitialisationStep step = run_initialisation_step);

// [worker thread] The results for `query`, whose ownership it takes, matched
// against the State in force; empty while there is none, and when the State is
// not to be had within INITIALISATION_WAIT_LIMIT. A failure is written to
// standard error and answered with no results.
FfiVector answer_query(FfiString query) noexcept;

// [launcher thread] The plugin's name and icon, new texts equal on every call.
PluginDescription describe_plugin();

// [launcher thread] Opens the selected result, whose ownership it takes, and
// answers Close. Blocks until the opener utility has ended, at most
// OPENER_WAIT_LIMIT.
SelectionReply open_selected(MatchItem selected);

}  // namespace trovex::lib
