// The layouts that interface 0.1.0 adds to the shared graph: its entry table
// (`Plugin`, five operations), the `PollResult` that `poll_matches` answers
// with, and the graph's root. 36 layouts in all, as the launcher expects them.
#include "lib/interface_0_1/entry_table.hpp"
#include "lib/shared/plugin_node.hpp"

namespace trovex::lib::interface_0_1 {
namespace {

extern const TypeLayout PLUGIN;
extern const TypeLayout POLL_RESULT;

// ---- PollResult --------------------------------------------------------------------------------

constexpr StringsBlob POLL_RESULT_STRINGS{"field_0;Ready;Pending;Cancelled;"};
constexpr auto POLL_RESULT_FIELDS = fields(POLL_RESULT_STRINGS, {{.name = "field_0", .slot = 0}});
constexpr std::uint8_t POLL_RESULT_FIELD_COUNTS[] = {1, 0, 0};
constexpr std::int64_t POLL_RESULT_DISCRIMINANTS[] = {0, 1, 2};
constexpr MonoTypeLayout POLL_RESULT_MONO = mono_layout({
    .name = "PollResult",
    .item = interface_item(64),
    .strings = POLL_RESULT_STRINGS,
    .data = enum_data(POLL_RESULT_STRINGS, "Ready;Pending;Cancelled;", POLL_RESULT_FIELD_COUNTS, POLL_RESULT_FIELDS),
});

constinit const TypeLayout POLL_RESULT = record_layout<POLL_RESULT, PollReply, POLL_RESULT_MONO, Slots<MATCH_VECTOR>>(
        {.discriminants = discriminants(POLL_RESULT_DISCRIMINANTS)});

// ---- Plugin: a query's results are asked for by a request id, then polled for -------------------

using OwnLayouts = Slots<U64, POLL_RESULT>;
constexpr EntryOperation RESULT_OPERATIONS[] = {
    {.name = "get_matches", .parameter = TEXT_SLOT, .result = own_slot(0)},
    {.name = "poll_matches", .parameter = own_slot(0), .result = own_slot(1)},
};
using Plugin = PluginNode<RESULT_OPERATIONS, OwnLayouts, 11>;

constinit const TypeLayout PLUGIN = record_layout<PLUGIN, PluginEntryTable, Plugin::MONO, Plugin>();

}  // namespace

// The root: `PrefixRef<'a, Plugin>`.
constinit const TypeLayout PLUGIN_REFERENCE_LAYOUT = record_layout<PLUGIN_REFERENCE_LAYOUT, const PluginEntryTable*,
        PREFIX_REFERENCE_MONO, Slots<PLUGIN>>({.nonzero = true});

constinit const PrefixTypeLayout ENTRY_TABLE_LAYOUT{"", 0, &Plugin::MONO};

}  // namespace trovex::lib::interface_0_1
