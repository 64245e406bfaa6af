// The entry table of launcher interface 25: four operations. The host process
// calls init, info and handle_selection on its main thread, and get_matches on
// a new thread for every query, which it never joins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/records.hpp"
#include "boundary/type_layout.hpp"
#include "lib/shared/library_header.hpp"

namespace trovex::lib::interface_25 {

using namespace boundary;

struct PluginEntryTable {
    std::uint64_t entry_bitmap;  // 15: four operations
    const void* layout;          // loader metadata
    void (*init)(FfiString config_directory);
    PluginDescription (*info)();
    FfiVector (*get_matches)(FfiString query);  // a vector of MatchItem, which the host drops whole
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
