// The loader's layout step: compares the type-layout graph a plugin's header
// marks present with the launcher's own, as the real loader would.
#pragma once

#include <optional>
#include <string>

#include "layout_graph.hpp"

namespace launcher_sim {

// [launcher thread] The first difference between the plugin's layout graph and
// the launcher's `expected` one, or nullopt when they agree. Never crashes on a
// malformed graph that stays in readable memory: indices out of range, an empty
// slice with a null pointer, disagreeing tags, non-UTF-8 text, a StartLen
// cutting outside its blob, a layout with a tag... are reported as differences.
std::optional<std::string> find_layout_difference(const void* plugin_root_layout, const layout::Graph& expected);

// [launcher thread] The plugin's graph printed in the format of the loader's
// dump (L-numbers in visiting order), or the reason it cannot be read.
std::string print_layout_graph(const void* plugin_root_layout);

}  // namespace launcher_sim
