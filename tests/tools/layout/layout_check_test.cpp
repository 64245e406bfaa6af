// The built plugin's layout graph, as the launcher's loader sees it: marked
// present, accepted, and printed exactly as the launcher's own dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "expected_graph.hpp"
#include "graph_reader.hpp"
#include "layout_check.hpp"
#include "loaded_plugin.hpp"

namespace layout_test {
namespace {

using launcher_sim::layout::read_prefix_type_layout;

// Byte offsets, each counted from the start of its own record: the plugin header, the entry table,
// a text's vtable or a const parameter's table. Equal numbers, such as the three 24s, therefore
// have nothing to do with each other.
constexpr std::size_t HEADER_LAYOUT_TAG = 88;
constexpr std::size_t HEADER_CONSTRUCTOR = 144;
constexpr std::size_t TABLE_LAYOUT = 8;
constexpr std::size_t TABLE_INFO = 24;
constexpr std::size_t VECTOR_DESTRUCTOR = 24;
constexpr std::size_t CONST_TABLE_DEBUG = 32;
constexpr std::size_t CONST_TABLE_EQUALS = 24;

// The records this test exchanges with the plugin, written from the loader's side.
struct RString {
    void* buffer;
    std::uint64_t length;
    std::uint64_t capacity;
    // The table through which the text is freed; `release` takes the destructor from here.
    const void* vtable;
};
struct PluginInfo {
    RString name;
    RString icon;
};
struct RootModuleResult {
    std::uint8_t tag;
    const void* module;
    // Not read here, but it must stay: the constructor returns the whole record by value, so the
    // caller has to reserve its full size.
    std::uint8_t error[24];
};
using Constructor = RootModuleResult (*)();
using InfoFunction = PluginInfo (*)();
using Destructor = void (*)(RString*);
using ConstDebug = std::uint8_t (*)(const void*, std::uint8_t, RString*);
using ConstEquals = bool (*)(const void*, const void*);

// A file that cannot be opened gives an empty string, so the comparison fails instead of being
// skipped.
std::string launcher_dump() {
    std::ifstream file(LAUNCHER_GRAPH_DUMP);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Built once, as the loader builds it, and kept for good.
const void* entry_table() {
    static const void* const table = [] {
        // The header holds a function pointer at this offset; it is read first and then called. A
        // tag of 0 means success.
        const RootModuleResult result = read_value<Constructor>(loaded_plugin().header, HEADER_CONSTRUCTOR)();
        EXPECT_EQ(result.tag, 0);
        return result.module;
    }();
    return table;
}

// The function comes from the text's own vtable, so the plugin that made the buffer also frees it.
// Call it once for each text, and do not read the text afterwards.
void release(RString& text) { read_value<Destructor>(text.vtable, VECTOR_DESTRUCTOR)(&text); }

// The length bounds the copy, as nothing here relies on a terminating zero. The result stays valid
// after `release`.
std::string text_of(const RString& text) { return {static_cast<const char*>(text.buffer), text.length}; }

TEST(LayoutCheck, TheHeaderMarksTheLayoutPresent) {
    EXPECT_EQ(loaded_plugin().header[HEADER_LAYOUT_TAG], 0);
    EXPECT_NE(loaded_plugin().graph.root, nullptr);
}

TEST(LayoutCheck, TheLauncherAcceptsThePluginGraph) {
    // The plugin's root comes first here and the launcher's graph second, the reverse of
    // `find_first_difference`.
    EXPECT_EQ(launcher_sim::find_layout_difference(loaded_plugin().graph.root,
                                                   launcher_sim::layout::expected_graph_0_1()),
              std::nullopt);
}

// Stricter than being accepted: the comparison tolerates some deviations, such as extra fields in
// a prefix type, while here the whole text must match.
TEST(LayoutCheck, ThePluginGraphPrintsAsTheLauncherDump) {
    EXPECT_EQ(launcher_sim::print_layout_graph(loaded_plugin().graph.root), launcher_dump());
}

// What the loader formats when the entry table lacks an entry it asks for.
TEST(LayoutCheck, TheEntryTableDescribesItself) {
    const auto reading = read_prefix_type_layout(read_value<const void*>(entry_table(), TABLE_LAYOUT));
    // The summary is worth reading only if the layout was well formed, so this check stops the
    // test.
    ASSERT_EQ(reading.malformation, std::nullopt);
    EXPECT_EQ(reading.summary.name, "Plugin");
    EXPECT_EQ(reading.summary.package_and_version, "anyrun-interface;0.1.0");
    EXPECT_EQ(reading.summary.field_names,
              (std::vector<std::string>{"init", "info", "get_matches", "poll_matches", "handle_selection"}));
}

TEST(LayoutCheck, TheVectorTablesDescribeThemselves) {
    PluginInfo info = read_value<InfoFunction>(entry_table(), TABLE_INFO)();
    for (const RString* text : {&info.name, &info.icon}) {
        // A vtable keeps the pointer to its own layout at the same offset as the entry table does.
        const auto reading =
                read_prefix_type_layout(read_value<const void*>(text->vtable, TABLE_LAYOUT));
        ASSERT_EQ(reading.malformation, std::nullopt);
        EXPECT_EQ(reading.summary.name, "VecVTable");
        EXPECT_EQ(reading.summary.package_and_version, "abi_stable;0.11.3");
        EXPECT_EQ(reading.summary.field_names,
                  (std::vector<std::string>{"type_id", "destructor", "grow_capacity_to", "shrink_to_fit"}));
    }
    release(info.name);
    release(info.icon);
}

// The loader formats a const parameter through the plugin's own function, into
// a text that it owns.
TEST(LayoutCheck, TheArrayLengthFormatsIntoTheLaunchersText) {
    // Three steps lead to the length: the shared variables hold the address of the const entry,
    // whose first word is the address of the value and whose second is the address of its function
    // table.
    const void* constants = read_value<const void*>(shared_vars_of(loaded_plugin().graph.byte_array), 16);
    const void* value = read_value<const void*>(constants, 0);
    const void* table = read_value<const void*>(constants, 8);
    PluginInfo info = read_value<InfoFunction>(entry_table(), TABLE_INFO)();

    // The function appends to the text it is given, so the name of 6 characters stays in front and
    // `16` makes it 8. It may change the buffer, which is why the record is passed by address and
    // read again afterwards.
    EXPECT_EQ(read_value<ConstDebug>(table, CONST_TABLE_DEBUG)(value, 0, &info.name), 0);

    EXPECT_EQ(text_of(info.name), "Trovex16");
    EXPECT_TRUE(read_value<ConstEquals>(table, CONST_TABLE_EQUALS)(value, value));
    release(info.name);
    release(info.icon);
}

}  // namespace
}  // namespace layout_test
