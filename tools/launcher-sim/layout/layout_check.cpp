/*
 * Decodes a plugin's layout graph with read_graph, then compares it with the expected one or
 * prints it. A malformation is returned in place of either result, because the graph is complete
 * only without one.
 */
#include "layout_check.hpp"

#include "graph_comparison.hpp"
#include "graph_printer.hpp"
#include "graph_reader.hpp"

namespace launcher_sim {

std::optional<std::string> find_layout_difference(const void* plugin_root_layout, const layout::Graph& expected) {
    const layout::GraphReading reading = layout::read_graph(plugin_root_layout);
    if (reading.malformation) return reading.malformation;
    return layout::find_first_difference(expected, reading.graph);
}

std::string print_layout_graph(const void* plugin_root_layout) {
    const layout::GraphReading reading = layout::read_graph(plugin_root_layout);
    if (reading.malformation) return *reading.malformation + "\n";
    return layout::print_graph(reading.graph);
}

}  // namespace launcher_sim
