// The launcher's `PluginRef` graph for anyrun-interface 25.12.0: the shared nodes
// and an entry table of four operations, whose `get_matches` answers the vector itself.
#include "expected_nodes.hpp"

namespace launcher_sim::layout {
namespace {

using namespace expected_layout;

// With a major other than 0 only the majors are compared, so a plugin built against 25.3.0 matches
// this version and one built against 26.0.0 does not.
const std::string INTERFACE = "anyrun-interface;25.12.0";

Graph build() {
    // No place is added past the shared nodes, so the entry table is the only node left to write
    // here.
    Graph graph = graph_with_shared_nodes(INTERFACE, SharedCount);
    // Size 0 goes with a first suffix field of 0, and the comparison asks only for at least that
    // size. Mask 0xF marks four operations; a new one needs its own bit.
    graph.layouts[PluginTable] = {
        .name = "Plugin", .package_and_version = INTERFACE, .line = 12, .module_path = "anyrun_interface",
        .size = 0, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::PrefixType,
        .strings = "init;,info;get_matches;,handle_selection;,",
        .slots = {FunctionPointer, String, Info, MatchVector, Match, HandleResult},
        .fields = {operation_field("init", safe_function("init", ",", {String}, std::nullopt)),
                   operation_field("info", safe_function("info", "", {}, Info)),
                   operation_field("get_matches", safe_function("get_matches", ",", {String}, MatchVector)),
                   operation_field("handle_selection",
                                   safe_function("handle_selection", ",", {Match}, HandleResult))},
        .prefix_type = {0, 0, 0xF}};
    return graph;
}

}  // namespace

const Graph& expected_graph_25() {
    static const Graph graph = build();
    return graph;
}

}  // namespace launcher_sim::layout
