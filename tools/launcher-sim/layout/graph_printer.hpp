// Prints a layout graph in the format of the loader's own dump.
#pragma once

#include <string>

#include "layout_graph.hpp"

namespace launcher_sim::layout {

// One block per layout, labelled L1, L2, ... in the order they are first
// reached from the root through slots and const parameters.
std::string print_graph(const Graph& graph);

}  // namespace launcher_sim::layout
