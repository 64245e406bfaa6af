// The loader's comparison of a plugin's layout graph with its own, check by
// check in the loader's order.
#pragma once

#include <optional>
#include <string>

#include "layout_graph.hpp"

namespace launcher_sim::layout {

// [launcher thread] The first difference between the roots' graphs, or nullopt
// when the plugin's is compatible with the expected one.
std::optional<std::string> find_first_difference(const Graph& expected, const Graph& plugin);

}  // namespace launcher_sim::layout
