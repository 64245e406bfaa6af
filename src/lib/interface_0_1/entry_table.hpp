// The entry table of launcher interface 0.1.0: five operations, of which the
// launcher's GTK main thread calls every one, polling for results every 1 ms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/records.hpp"
#include "boundary/type_layout.hpp"
#include "lib/shared/library_header.hpp"

namespace trovex::lib::interface_0_1 {

using namespace boundary;

struct PluginEntryTable {
    std::uint64_t entry_bitmap;  // 31: five operations
    const void* layout;          // loader metadata
    void (*init)(FfiString config_directory);
    PluginDescription (*info)();
    std::uint64_t (*get_matches)(FfiString query);
    PollReply (*poll_matches)(std::uint64_t request_id);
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
