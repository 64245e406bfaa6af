/*
 * Exercises the plugin's table of operations through its own function pointers, for the interface
 * where queries are polled. get_matches returns a number at once, and poll_matches is called with
 * it until the reply is no longer Pending. A Ready reply hands over a result vector that the test
 * releases through the vector's own operations. Each test builds its own table and deletes it.
 */
#include "lib/interface_0_1/entry_table.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

#include "boundary/strings.hpp"
#include "lib/shared/plugin_core.hpp"

namespace trovex::lib::interface_0_1 {
namespace {

using namespace std::chrono_literals;

// The caller owns the table and deletes it. The tag check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
const PluginEntryTable* table_of(const ConstructionResult& result) {
    EXPECT_EQ(result.tag, 0);
    return static_cast<const PluginEntryTable*>(result.payload.table);
}

TEST(EntryTable, HoldsAllFiveOperations) {
    const PluginEntryTable* table = table_of(construct_entry_table());
    // 31 is binary 11111, one bit for each of the five operations checked below.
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
    // Both tables are still alive here. Were the first deleted earlier, the allocator could reuse
    // its address and the comparison would prove nothing.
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
    // Ready is given once: after it the number is spent.
    EXPECT_EQ(table->poll_matches(id).tag, PollTag::Cancelled);
    delete table;
}

// Atomic because the test thread sets it while the initialisation thread reads it. Nothing sets it
// back to false, so blocked_step blocks only until the first test that raises it.
std::atomic<bool> step_may_finish{false};

// [initialisation thread] An initialisation that cannot go on, as one reading a
// file that never ends would.
State blocked_step(std::string_view) {
    while (!step_may_finish) std::this_thread::sleep_for(1ms);
    return State{};
}

TEST(EntryTable, AQueryWhileAnInitialisationBlocksIsAnsweredWithNoResults) {
    const PluginEntryTable* table = table_of(construct_entry_table());
    // Started before the query, so that the query meets an initialisation that cannot finish.
    start_initialisation(make_string("/nonexistent"), blocked_step);
    const std::uint64_t id = table->get_matches(make_string(":open x"));
    PollReply reply = table->poll_matches(id);
    // Far beyond the query's own limit: only a worker that never gives up stays Pending.
    for (auto give_up = std::chrono::steady_clock::now() + 10s;
         reply.tag == PollTag::Pending && std::chrono::steady_clock::now() < give_up;
         reply = table->poll_matches(id)) {
        std::this_thread::sleep_for(1ms);
    }
    // Set before the assertion, which leaves the test on failure and would otherwise leave the
    // initialisation thread looping.
    step_may_finish = true;
    ASSERT_EQ(reply.tag, PollTag::Ready);  // its worker has ended: Ready joins it
    EXPECT_EQ(reply.results.length, 0u);
    reply.results.operations->release(&reply.results);
    delete table;
}

}  // namespace
}  // namespace trovex::lib::interface_0_1
