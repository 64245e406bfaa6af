// The launcher's `PluginRef` graph for anyrun-interface 0.1.0: the shared nodes,
// an entry table of five operations, and the `PollResult` that `poll_matches` answers.
#include "expected_nodes.hpp"

namespace launcher_sim::layout {
namespace {

using namespace expected_layout;

// The text after ';' decides which plugins pass: with major 0 the minors must agree too, so a
// plugin built against 0.1.4 matches and one built against 0.2.0 does not.
const std::string INTERFACE = "anyrun-interface;0.1.0";

Graph build() {
    // The one place past the shared nodes is for `PollResult`, which is written below.
    Graph graph = graph_with_shared_nodes(INTERFACE, SharedCount + 1);
    // Each name in `strings` ends in ';' and is followed by its function's parameter text, so
    // `info`, without parameters, adds no ','. Mask 0x1F sets bits 0 to 4, one for each operation.
    graph.layouts[PluginTable] = {
        .name = "Plugin", .package_and_version = INTERFACE, .line = 11, .module_path = "anyrun_interface",
        .size = 0, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::PrefixType,
        .strings = "init;,info;get_matches;,poll_matches;,handle_selection;,",
        .slots = {FunctionPointer, String, Info, U64, PollResult, Match, HandleResult},
        .fields = {operation_field("init", safe_function("init", ",", {String}, std::nullopt)),
                   operation_field("info", safe_function("info", "", {}, Info)),
                   operation_field("get_matches", safe_function("get_matches", ",", {String}, U64)),
                   operation_field("poll_matches", safe_function("poll_matches", ",", {U64}, PollResult)),
                   operation_field("handle_selection",
                                   safe_function("handle_selection", ",", {Match}, HandleResult))},
        .prefix_type = {0, 0, 0x1F}};
    // `field_counts` {1, 0, 0} gives `field_0` to `Ready`. The 32-byte vector after a discriminant
    // padded to 8 bytes makes 40.
    graph.layouts[PollResult] = {
        .name = "PollResult", .package_and_version = INTERFACE, .line = 64, .module_path = "anyrun_interface",
        .size = 40, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Enum,
        .strings = "field_0;Ready;Pending;Cancelled;", .slots = {MatchVector},
        .fields = {{.name = "field_0", .layout = MatchVector}},
        .enumeration = {"Ready;Pending;Cancelled;", {1, 0, 0}, true, DiscriminantKind::Isize, {0, 1, 2}}};
    return graph;
}

}  // namespace

const Graph& expected_graph_0_1() {
    static const Graph graph = build();
    return graph;
}

}  // namespace launcher_sim::layout
