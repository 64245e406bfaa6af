// The entry table of launcher interface 0.1.0: five operations, all called by
// the launcher's GTK main thread, which polls for results every 1 ms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/records.hpp"
#include "boundary/type_layout.hpp"
#include "lib/shared/library_header.hpp"

namespace trovex::lib::interface_0_1 {

using namespace boundary;

// Who owns what crosses: a text or record that the launcher passes in is the
// plugin's, which releases it through the operations table it carries (the
// launcher's own); one that an operation returns is the launcher's, which
// releases it through the plugin's table on its main thread, at any later
// time (it keeps matches in its rows). The plugin's tables stay valid for
// the life of the process: the library is never unloaded.
struct PluginEntryTable {
    std::uint64_t entry_bitmap;  // 31: five operations
    const void* layout;          // loader metadata

    // [launcher thread, once the table is built, before any other operation]
    // Starts the initialisation for the configuration directory and returns at
    // once. A further call (a reset) initialises again; the State of the earlier
    // call stays in force until the new one has been made.
    void (*init)(FfiString config_directory);

    // [launcher thread, any time after init] The plugin's name and icon, equal on every call.
    PluginDescription (*info)();

    // [launcher thread, any time after init] Starts a request for the query's results,
    // which supersedes the current one, and returns its id at once.
    std::uint64_t (*get_matches)(FfiString query);

    // [launcher thread, with an id that get_matches returned] Ready with the results
    // once, Pending before, Cancelled for a superseded or answered request. Never waits.
    PollReply (*poll_matches)(std::uint64_t request_id);

    // [launcher thread, with a copy the launcher made of a result] Opens it and
    // answers Close; blocks until the opener utility has ended.
    SelectionReply (*handle_selection)(MatchItem selected);
};

static_assert(sizeof(PluginEntryTable) == 56);
static_assert(offsetof(PluginEntryTable, layout) == 8 && offsetof(PluginEntryTable, init) == 16);
static_assert(offsetof(PluginEntryTable, info) == 24 && offsetof(PluginEntryTable, get_matches) == 32);
static_assert(offsetof(PluginEntryTable, poll_matches) == 40 &&
              offsetof(PluginEntryTable, handle_selection) == 48);

// `PrefixRef<'a, Plugin>`: the reference to the entry table, root of the graph.
extern const TypeLayout PLUGIN_REFERENCE_LAYOUT;

// The entry table's own description (`Plugin`).
extern const PrefixTypeLayout ENTRY_TABLE_LAYOUT;

// [loader] Builds a new entry table on the heap.
ConstructionResult construct_entry_table();

}  // namespace trovex::lib::interface_0_1
