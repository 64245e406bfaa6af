// The layouts that interface 25 adds to the shared graph: its entry table
// (`Plugin`, four operations, `get_matches` giving `RVec<Match>`) and the graph's
// root. 35 layouts in all, as the host process expects them.
#include "lib/interface_25/entry_table.hpp"
#include "lib/shared/plugin_node.hpp"

namespace trovex::lib::interface_25 {
namespace {

extern const TypeLayout PLUGIN;

// A query's results come back from the call that asks for them.
using OwnLayouts = Slots<MATCH_VECTOR>;
constexpr EntryOperation RESULT_OPERATIONS[] = {
    {.name = "get_matches", .parameter = TEXT_SLOT, .result = own_slot(0)},
};
using Plugin = PluginNode<RESULT_OPERATIONS, OwnLayouts, 12>;

constinit const TypeLayout PLUGIN = record_layout<PLUGIN, PluginEntryTable, Plugin::MONO, Plugin>();

}  // namespace

// The root: `PrefixRef<'a, Plugin>`.
constinit const TypeLayout PLUGIN_REFERENCE_LAYOUT = record_layout<PLUGIN_REFERENCE_LAYOUT, const PluginEntryTable*,
        PREFIX_REFERENCE_MONO, Slots<PLUGIN>>({.nonzero = true});

constinit const PrefixTypeLayout ENTRY_TABLE_LAYOUT{"", 0, &Plugin::MONO};

}  // namespace trovex::lib::interface_25
