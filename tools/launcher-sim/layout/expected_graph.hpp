// The launcher's own layout graphs for `PluginRef` (abi_stable 0.11.3), one per
// launcher interface: what a plugin is compared with. The build generates them
// from the launcher's dumps beside this header (generate_expected_graphs.py);
// layout Ln of a dump is layouts[n - 1] of its graph.
#pragma once

#include "layout_graph.hpp"

namespace launcher_sim::layout {

// [any thread] Built once, from launcher_graph_0_1.md: anyrun-interface 0.1.0
// (the launcher before 25.8).
const Graph& expected_graph_0_1();

// [any thread] Built once, from launcher_graph_25.md: anyrun-interface 25.12.0
// (anyrun-provider).
const Graph& expected_graph_25();

}  // namespace launcher_sim::layout
