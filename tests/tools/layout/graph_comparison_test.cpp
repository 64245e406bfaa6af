// The rules of the loader's comparison, on graphs built here: what may differ,
// what may not, and what the loader is known to accept.
#include <gtest/gtest.h>

#include <functional>

#include "expected_graph.hpp"
#include "graph_comparison.hpp"

namespace launcher_sim::layout {
namespace {

// Sets only the name and the layout; the other members keep the defaults of `Field`. `layout` is a
// position in the graph's `layouts`, not in the owner's `slots`: the entry table below has the
// single slot {2}, and its fields carry 2 as well.
Field field_to(std::string name, LayoutIndex layout) {
    Field field;
    field.name = std::move(name);
    field.layout = layout;
    return field;
}

// The loader accepts this much: the entry-table reference, the entry table
// with five fields and no function records, and the function-pointer layout.
Graph three_layout_plugin() {
    Graph graph;
    // All three layouts exist before references to them are taken. Growing the vector later in
    // this function could move its elements and leave those references dangling.
    graph.layouts.resize(3);
    Layout& reference = graph.layouts[0];
    reference.name = "PrefixRef";
    reference.package_and_version = "abi_stable;0.11.3";
    reference.size = 8;
    reference.alignment = 8;
    reference.nonzero = true;
    reference.repr = {ReprKind::Transparent};
    reference.data = DataKind::Struct;
    reference.lifetime_count = 1;
    reference.slots = {1};
    reference.phantom_fields = {field_to("0", 1)};

    Layout& plugin = graph.layouts[1];
    plugin.name = "Plugin";
    plugin.package_and_version = "anyrun-interface;0.1.0";
    plugin.size = 0;
    plugin.alignment = 8;
    plugin.data = DataKind::PrefixType;
    plugin.slots = {2};
    for (const char* name : {"init", "info", "get_matches", "poll_matches", "handle_selection"})
        plugin.fields.push_back(field_to(name, 2));
    // 0x1F sets bits 0 to 4, one for each of the five fields. A test below clears bit 0 to make
    // `init` inaccessible.
    plugin.prefix_type = {0, 0, 0x1F};

    Layout& function_pointer = graph.layouts[2];
    function_pointer.name = "AFunctionPointer";
    function_pointer.package_and_version = "abi_stable;0.11.3";
    function_pointer.size = 8;
    function_pointer.alignment = 8;
    function_pointer.nonzero = true;
    function_pointer.data = DataKind::Opaque;
    return graph;
}

// The entry table sits at index 1 both in `three_layout_plugin` and in `expected_graph_0_1`, so
// the tests use this on copies of either. Take the reference again after adding a layout, since
// `layouts` may have moved.
Layout& plugin_table(Graph& graph) { return graph.layouts[1]; }

// The layout that the launcher's dump names `name`.
LayoutIndex layout_named(const Graph& graph, const std::string& name) {
    // The whole printed name must match, lifetimes and parameters included, as in `RMut<'a>`; the
    // first match wins.
    for (LayoutIndex index = 0; index < graph.layouts.size(); ++index)
        if (full_name(graph, index) == name) return index;
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // instead, and index 0, the root, keeps the caller's indexing in range.
    ADD_FAILURE() << "no layout " << name;
    return 0;
}

// The tests that edit a copy of an expected graph rest on this: unless the untouched graph agrees
// with itself, a difference found there says nothing about the edit.
TEST(GraphComparison, TheExpectedGraphsAgreeWithThemselves) {
    EXPECT_EQ(find_first_difference(expected_graph_0_1(), expected_graph_0_1()), std::nullopt);
    EXPECT_EQ(find_first_difference(expected_graph_25(), expected_graph_25()), std::nullopt);
}

// This is the starting point of every entry in the mistakes table. The launcher's graph goes first
// and the plugin's second, which decides what the text calls expected and what it calls found.
TEST(GraphComparison, AcceptsTheThreeLayoutGraphThatTheLoaderAccepts) {
    EXPECT_EQ(find_first_difference(expected_graph_0_1(), three_layout_plugin()), std::nullopt);
}

// One edit that turns the accepted three-layout graph into a refused one. `name` becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct Mistake {
    const char* name;
    // Edits in place a graph that the test has just built, so no mistake carries over into the
    // next.
    std::function<void(Graph&)> make;
    std::string difference;  // the end of the difference's text
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const Mistake& mistake, std::ostream* out) { *out << mistake.name; }

// Each entry changes one thing, so the difference can only come from that. 4294967296 is 2^32, one
// more than a u32 can hold, so that patch number makes the whole version unreadable instead of
// merely later.
const Mistake THREE_LAYOUT_MISTAKES[] = {
    {"field_name", [](Graph& graph) { plugin_table(graph).fields[2].name = "get_match"; },
     "field 2 `get_matches`: name: expected `get_matches`, found `get_match`"},
    {"fewer_fields", [](Graph& graph) { plugin_table(graph).fields.pop_back(); },
     "Plugin: field count: expected 5, found 4"},
    {"type_name", [](Graph& graph) { graph.layouts[2].name = "FunctionPointer"; },
     "type name: expected `AFunctionPointer`, found `FunctionPointer`"},
    {"package_name", [](Graph& graph) { plugin_table(graph).package_and_version = "anyrun_interface;0.1.0"; },
     "Plugin: package: expected `anyrun-interface`, found `anyrun_interface`"},
    {"package_minor", [](Graph& graph) { plugin_table(graph).package_and_version = "anyrun-interface;0.2.0"; },
     "Plugin: package version: expected `0.1.0` or a compatible one, found `0.2.0`"},
    {"package_version_unparsable", [](Graph& graph) { graph.layouts[2].package_and_version = "abi_stable;0.x"; },
     "AFunctionPointer: package version: expected `0.11.3` or a compatible one, found `0.x`, which is not a version"},
    {"package_patch_past_u32",
     [](Graph& graph) { plugin_table(graph).package_and_version = "anyrun-interface;0.1.4294967296"; },
     "Plugin: package version: expected `0.1.0` or a compatible one, found `0.1.4294967296`, which is not a version"},
    {"size", [](Graph& graph) { graph.layouts[2].size = 4; }, "AFunctionPointer: size: expected 8, found 4"},
    {"alignment", [](Graph& graph) { graph.layouts[2].alignment = 4; },
     "AFunctionPointer: alignment: expected 8, found 4"},
    {"repr", [](Graph& graph) { graph.layouts[0].repr = {ReprKind::C}; },
     "PrefixRef<'a, Plugin>: repr: expected Transparent, found C"},
    {"nonzero", [](Graph& graph) { graph.layouts[0].nonzero = false; },
     "PrefixRef<'a, Plugin>: nonzero: expected true, found false"},
    {"lifetime_count", [](Graph& graph) { graph.layouts[0].lifetime_count = 0; },
     "PrefixRef<'a, Plugin>: lifetime count: expected 1, found 0"},
    {"first_suffix_field", [](Graph& graph) { plugin_table(graph).prefix_type.first_suffix_field = 1; },
     "Plugin: first suffix field: expected 0, found 1"},
    {"data_kind", [](Graph& graph) { graph.layouts[2].data = DataKind::Struct; },
     "AFunctionPointer: data kind: expected Opaque, found Struct"},
    {"root_is_a_prefix_type", [](Graph& graph) { graph.layouts[0].data = DataKind::PrefixType; },
     "the root layout is a prefix type"},
};

class ThreeLayoutMistake : public testing::TestWithParam<Mistake> {};

TEST_P(ThreeLayoutMistake, IsTheFirstDifference) {
    Graph plugin = three_layout_plugin();
    GetParam().make(plugin);

    const std::optional<std::string> difference = find_first_difference(expected_graph_0_1(), plugin);

    // This has to stop the test, because reading an empty optional below would be undefined.
    ASSERT_TRUE(difference.has_value());
    // Only the end is compared, so the table need not repeat the path from the root that comes
    // before it.
    EXPECT_TRUE(difference->ends_with(GetParam().difference)) << *difference;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, ThreeLayoutMistake, testing::ValuesIn(THREE_LAYOUT_MISTAKES),
                         [](const testing::TestParamInfo<Mistake>& info) { return info.param.name; });

// Rust's integer parsing takes a leading '+'.
TEST(GraphComparison, APackageVersionMayCarryPlusSigns) {
    Graph plugin = three_layout_plugin();
    // The parts read as 0, 1 and 0, which equals the expected `0.1.0`.
    plugin_table(plugin).package_and_version = "anyrun-interface;+0.+1.0";

    EXPECT_EQ(find_first_difference(expected_graph_0_1(), plugin), std::nullopt);
}

TEST(GraphComparison, APrefixTypeMayHaveMoreFieldsInThePlugin) {
    Graph plugin = three_layout_plugin();
    // The new field goes last, so the five expected ones keep their positions; a field inserted
    // earlier would be compared with the wrong name.
    plugin_table(plugin).fields.push_back(field_to("close", 2));
    // The size now differs from the launcher's 0 and is still accepted, whereas the `size` entry
    // above shows an opaque layout refused for the same kind of change.
    plugin_table(plugin).size = 8;

    EXPECT_EQ(find_first_difference(expected_graph_0_1(), plugin), std::nullopt);
}

TEST(GraphComparison, AFieldMarkedInaccessibleIsComparedBySizeAndAlignmentOnly) {
    Graph plugin = three_layout_plugin();
    plugin_table(plugin).prefix_type.accessible_fields = 0x1E;  // `init` inaccessible
    // A copy of the function-pointer layout keeps size 8 and alignment 8 and changes only the type
    // name, which would be refused if `init` were compared in full.
    Layout other = plugin.layouts[2];
    other.name = "u64";
    plugin.layouts.push_back(other);
    plugin_table(plugin).slots.push_back(3);
    plugin_table(plugin).fields[0].layout = 3;

    EXPECT_EQ(find_first_difference(expected_graph_0_1(), plugin), std::nullopt);

    // The alignment stays 8, so the size alone causes the difference, printed as 16/8 against 8/8.
    plugin.layouts[3].size = 16;
    EXPECT_EQ(find_first_difference(expected_graph_0_1(), plugin),
              "PrefixRef<'a, Plugin> → phantom field 0 `0` → Plugin → field 0 `init`: size and alignment of its "
              "type: expected 8/8, found 16/8");
}

TEST(GraphComparison, LifetimesFromThePairTableNeverEqualAnInlineList) {
    Graph plugin = expected_graph_0_1();
    // The lifetimes themselves stay the same, as the two equal lists in the message show; only
    // where they come from differs, and that is enough for a refusal.
    plugin.layouts[layout_named(plugin, "RMut<'a>")].fields[1].lifetimes.from_pair_table = true;

    const std::optional<std::string> difference = find_first_difference(expected_graph_0_1(), plugin);

    ASSERT_TRUE(difference.has_value());
    EXPECT_TRUE(difference->ends_with(
            "RMut<'a> → field 1 `_marker`: lifetimes: expected [[Param(0), NONE]], found pair table [[Param(0), NONE]]"))
            << *difference;
}

TEST(GraphComparison, AReturnWhereTheLauncherHasNone) {
    Graph plugin = expected_graph_0_1();
    // The full expected graph is needed here, because the three-layout graph has no function
    // records. An absent return is reported as `()`.
    plugin_table(plugin).fields[0].functions[0].returns = layout_named(plugin, "u64");

    const std::optional<std::string> difference = find_first_difference(expected_graph_0_1(), plugin);

    ASSERT_TRUE(difference.has_value());
    EXPECT_TRUE(difference->ends_with("field 0 `init` → function `init` → `__returns`: type: expected `()`, found `u64`"))
            << *difference;
}

}  // namespace
}  // namespace launcher_sim::layout
