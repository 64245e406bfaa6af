// The launcher's expected graphs are generated from its dumps: each must print
// back as its dump, so that the generator has read everything the dump says,
// and each must refuse the other generation's graph where the real loader does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "expected_graph.hpp"
#include "graph_comparison.hpp"
#include "graph_printer.hpp"

namespace launcher_sim::layout {
namespace {

struct Generation {
    const char* name;
    const Graph& (*graph)();
    const char* dump_file;
};

void PrintTo(const Generation& generation, std::ostream* out) { *out << generation.name; }

std::string file_text(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ExpectedGraph : public testing::TestWithParam<Generation> {};

TEST_P(ExpectedGraph, PrintsAsTheLauncherDump) {
    const std::string dump = file_text(GetParam().dump_file);
    ASSERT_FALSE(dump.empty()) << GetParam().dump_file;
    EXPECT_EQ(print_graph(GetParam().graph()), dump);
}

INSTANTIATE_TEST_SUITE_P(Interfaces, ExpectedGraph,
                         testing::Values(Generation{"interface_0_1", expected_graph_0_1, LAUNCHER_GRAPH_DUMP_0_1},
                                         Generation{"interface_25", expected_graph_25, LAUNCHER_GRAPH_DUMP_25}),
                         [](const testing::TestParamInfo<Generation>& info) { return std::string(info.param.name); });

// The loader compares package versions before anything the entry tables hold.
TEST(ExpectedGraphs, EachRefusesTheOtherAtTheEntryTablesPackageVersion) {
    EXPECT_EQ(find_first_difference(expected_graph_25(), expected_graph_0_1()),
              "PrefixRef<'a, Plugin> → phantom field 0 `0` → Plugin: package version: expected `25.12.0` or a "
              "compatible one, found `0.1.0`");
    EXPECT_EQ(find_first_difference(expected_graph_0_1(), expected_graph_25()),
              "PrefixRef<'a, Plugin> → phantom field 0 `0` → Plugin: package version: expected `0.1.0` or a "
              "compatible one, found `25.12.0`");
}

// A library that raises only its version texts keeps the five operations; the
// interface-25 loader finds the old `get_matches`, which answers a request number.
TEST(ExpectedGraphs, TheOldEntryTableUnderTheNewVersionIsRefusedAtItsFields) {
    Graph raised = expected_graph_0_1();
    for (Layout& layout : raised.layouts)
        if (layout.package_and_version == "anyrun-interface;0.1.0")
            layout.package_and_version = "anyrun-interface;25.12.0";

    EXPECT_EQ(find_first_difference(expected_graph_25(), raised),
              "PrefixRef<'a, Plugin> → phantom field 0 `0` → Plugin → field 2 `get_matches` → function "
              "`get_matches` → `__returns` → RVec: type name: expected `RVec`, found `u64`");
}

}  // namespace
}  // namespace launcher_sim::layout
