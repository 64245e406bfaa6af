// The launcher's own layout graph for `PluginRef` (anyrun-interface 0.1.0 on
// abi_stable 0.11.3), held as the launcher's data: what a plugin is compared with.
#pragma once

#include "layout_graph.hpp"

namespace launcher_sim::layout {

// [any thread] Built once; layouts[n - 1] is the dump's Ln.
const Graph& expected_graph();

}  // namespace launcher_sim::layout
