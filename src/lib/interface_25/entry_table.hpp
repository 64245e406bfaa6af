// The entry table of launcher interface 25: four operations, called by the
// plugin host process (anyrun-provider): get_matches on a new thread for every
// query, which it never joins, the others on its main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/records.hpp"
#include "boundary/type_layout.hpp"
#include "lib/shared/library_header.hpp"

namespace trovex::lib::interface_25 {

using namespace boundary;

// Who owns what crosses: a text or record that the host passes in is the
// plugin's, which releases it through the operations table it carries (the
// host's own); one that an operation returns is the host's, which releases it
// through the plugin's table as soon as it has sent it on: on its main thread,
// or, for a vector superseded by a newer query or a reset, on the thread that
// made it. The plugin's tables stay valid for the life of the process: the
// library is never unloaded.
struct PluginEntryTable {
    std::uint64_t entry_bitmap;  // 15: four operations
    const void* layout;          // loader metadata

    // [main thread, once the table is built, before any other operation; again
    // for every reset, while earlier queries may still run] Starts the
    // initialisation for the configuration directory and returns at once; the
    // State of the earlier call stays in force until the new one has been made.
    void (*init)(FfiString config_directory);

    // [main thread, any time after init] The plugin's name and icon, equal on
    // every call: the host finds the plugin by comparing them.
    PluginDescription (*info)();

    // [query thread, any time after init, beside every other operation and at
    // the process's exit] The query's results, a vector of MatchItem that the
    // host drops whole. Waits at most a bounded time for an initialisation.
    FfiVector (*get_matches)(FfiString query);

    // [main thread, with a result the host rebuilt from its own copy] Opens it
    // and answers Close; blocks until the opener utility has ended, and the host
    // reads no other request meanwhile.
    SelectionReply (*handle_selection)(MatchItem selected);
};

static_assert(sizeof(PluginEntryTable) == 48);
static_assert(offsetof(PluginEntryTable, layout) == 8 && offsetof(PluginEntryTable, init) == 16);
static_assert(offsetof(PluginEntryTable, info) == 24 && offsetof(PluginEntryTable, get_matches) == 32);
static_assert(offsetof(PluginEntryTable, handle_selection) == 40);

// `PrefixRef<'a, Plugin>`: the reference to the entry table, root of the graph.
extern const TypeLayout PLUGIN_REFERENCE_LAYOUT;

// The entry table's own description (`Plugin`).
extern const PrefixTypeLayout ENTRY_TABLE_LAYOUT;

// [loader] Builds a new entry table on the heap.
ConstructionResult construct_entry_table();

}  // namespace trovex::lib::interface_25
