/*
 * Exercises the table of operations for the interface where get_matches itself returns the
 * results, with no polling. One test checks the table's contents; the other writes a
 * configuration, runs init and then queries the same table from several threads at once.
 */
#include "lib/interface_25/entry_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "boundary/strings.hpp"
#include "temporary_directory.hpp"

namespace trovex::lib::interface_25 {
namespace {

using testing_support::TemporaryDirectory;

const PluginEntryTable* table_of(const ConstructionResult& result) {
    EXPECT_EQ(result.tag, 0);
    return static_cast<const PluginEntryTable*>(result.payload.table);
}

TEST(EntryTable, HoldsTheFourOperations) {
    const PluginEntryTable* table = table_of(construct_entry_table());
    // 15 is binary 1111, one bit for each of the four operations checked below.
    EXPECT_EQ(table->entry_bitmap, 15u);
    EXPECT_EQ(table->layout, &ENTRY_TABLE_LAYOUT);
    EXPECT_NE(table->init, nullptr);
    EXPECT_NE(table->info, nullptr);
    EXPECT_NE(table->get_matches, nullptr);
    EXPECT_NE(table->handle_selection, nullptr);
    delete table;
}

// As the host process does: init on the main thread, then each query on a new
// thread, which drops the vector it got whole.
TEST(EntryTable, QueriesOnTheirOwnThreadsRightAfterInitSeeTheConfiguredPrefix) {
    const PluginEntryTable* table = table_of(construct_entry_table());
    const TemporaryDirectory config;
    // Has to be in place before init is given the directory.
    config.write("trovex.obn", "(prefix: \":go\")");
    table->init(make_string(config.path()));
    // Sized up front, so each thread writes an element of its own and needs no lock.
    std::vector<std::uint64_t> lengths(8);
    std::vector<std::thread> queries;
    for (std::size_t index = 0; index < lengths.size(); ++index) {
        // index is captured by value because the loop goes on changing it while the threads run.
        queries.emplace_back([&, index] {
            FfiVector results = table->get_matches(make_string(":go " + std::to_string(index)));
            lengths[index] = results.length;
            results.operations->release(&results);
        });
    }
    // Joining makes the lengths written by the threads visible here, and a std::thread destroyed
    // while still joinable would end the process.
    for (std::thread& query : queries) query.join();
    for (const std::uint64_t length : lengths) EXPECT_EQ(length, 1u);
    delete table;
}

}  // namespace
}  // namespace trovex::lib::interface_25
