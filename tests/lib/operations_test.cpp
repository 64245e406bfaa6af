/*
 * Calls the plugin's operations from the host's side, making, viewing and releasing strings with
 * the host's own helpers. Most tests share one table that is built on first use; the construction
 * test makes two of its own and deletes them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/strings.hpp"
#include "lib/library_header.hpp"

namespace trovex::lib {
namespace {

const PluginEntryTable& built_table() {
    // Built once, on the first call, and kept until the process ends, so callers must not delete
    // it. The static pointer keeps it reachable, so a leak checker does not report it.
    static const PluginEntryTable* table = [] {
        const ConstructionResult result = construct_entry_table();
        EXPECT_EQ(result.tag, 0);
        return result.payload.table;
    }();
    return *table;
}

TEST(EntryTable, HoldsAllFiveOperations) {
    const PluginEntryTable& table = built_table();
    EXPECT_EQ(table.entry_bitmap, 31u);
    EXPECT_NE(table.init, nullptr);
    EXPECT_NE(table.info, nullptr);
    EXPECT_NE(table.get_matches, nullptr);
    EXPECT_NE(table.poll_matches, nullptr);
    EXPECT_NE(table.handle_selection, nullptr);
}

TEST(EntryTable, EachConstructionBuildsANewTable) {
    const ConstructionResult first = construct_entry_table();
    const ConstructionResult second = construct_entry_table();
    // Compared while both are alive, since a freed address could be handed out again.
    EXPECT_NE(first.payload.table, second.payload.table);
    delete first.payload.table;
    delete second.payload.table;
}

TEST(Info, NameAndIconAreNewStringsOnEveryCall) {
    PluginDescription first = built_table().info();
    PluginDescription second = built_table().info();
    EXPECT_EQ(host::view_of(first.name), "Trovex");
    EXPECT_EQ(host::view_of(first.icon), "window-new");
    EXPECT_NE(first.name.bytes.buffer, second.name.bytes.buffer);
    EXPECT_NE(first.icon.bytes.buffer, second.icon.bytes.buffer);
    for (PluginDescription* description : {&first, &second}) {
        // The strings must carry the host's own byte operations, as the host helpers below release
        // them.
        EXPECT_EQ(description->name.bytes.operations, &host::BYTE_VECTOR_OPS);
        host::release_string(description->name);
        host::release_string(description->icon);
    }
}

TEST(HandleSelection, AnswersCloseAndReleasesTheItem) {
    // Changes the environment of the whole process, so tests that run later see this PATH too.
    setenv("PATH", "/nonexistent", 1);  // whatever opener this machine has stays untouched
    MatchItem item{};
    item.title = host::make_string(":open");
    // With all three optional fields absent, the title is the only string the item owns.
    item.description.tag = OPTIONAL_ABSENT;
    item.icon.tag = OPTIONAL_ABSENT;
    item.id.tag = OPTIONAL_ABSENT;
    // The operation takes over the item's strings, so releasing the title here as well would free
    // it twice.
    const SelectionReply reply = built_table().handle_selection(item);  // a leak would show under the sanitizers
    EXPECT_EQ(reply.tag, SelectionTag::Close);
}

}  // namespace
}  // namespace trovex::lib
