#include "lib/interface_0_1/entry_table.hpp"

#include <gtest/gtest.h>

#include "boundary/strings.hpp"

namespace trovex::lib::interface_0_1 {
namespace {

const PluginEntryTable* table_of(const ConstructionResult& result) {
    EXPECT_EQ(result.tag, 0);
    return static_cast<const PluginEntryTable*>(result.payload.table);
}

TEST(EntryTable, HoldsAllFiveOperations) {
    const PluginEntryTable* table = table_of(construct_entry_table());
    EXPECT_EQ(table->entry_bitmap, 31u);
    EXPECT_EQ(table->layout, &ENTRY_TABLE_LAYOUT);
    EXPECT_NE(table->init, nullptr);
    EXPECT_NE(table->info, nullptr);
    EXPECT_NE(table->get_matches, nullptr);
    EXPECT_NE(table->poll_matches, nullptr);
    EXPECT_NE(table->handle_selection, nullptr);
    delete table;
}

TEST(EntryTable, EachConstructionBuildsANewTable) {
    const PluginEntryTable* first = table_of(construct_entry_table());
    const PluginEntryTable* second = table_of(construct_entry_table());
    EXPECT_NE(first, second);
    delete first;
    delete second;
}

TEST(EntryTable, AQueryIsAnsweredByPolling) {
    const PluginEntryTable* table = table_of(construct_entry_table());
    const std::uint64_t id = table->get_matches(make_string(":open x"));
    PollReply reply = table->poll_matches(id);
    while (reply.tag == PollTag::Pending) reply = table->poll_matches(id);
    ASSERT_EQ(reply.tag, PollTag::Ready);
    EXPECT_EQ(reply.results.length, 0u);  // no initialisation, no State
    reply.results.operations->release(&reply.results);
    EXPECT_EQ(table->poll_matches(id).tag, PollTag::Cancelled);
    delete table;
}

}  // namespace
}  // namespace trovex::lib::interface_0_1
