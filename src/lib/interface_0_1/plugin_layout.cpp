// The layouts that interface 0.1.0 adds to the shared graph: its entry table
// (`Plugin`, five operations), the `PollResult` that `poll_matches` answers
// with, and the graph's root. 36 layouts in all, as the launcher expects them.
#include "lib/interface_0_1/entry_table.hpp"
#include "lib/shared/interface_graph.hpp"

namespace trovex::lib::interface_0_1 {
namespace {

extern const TypeLayout PLUGIN;
extern const TypeLayout POLL_RESULT;

// ---- Plugin ------------------------------------------------------------------------------------

constexpr StringsBlob PLUGIN_STRINGS{"init;,info;get_matches;,poll_matches;,handle_selection;,"};
enum PluginSlot : std::uint16_t {
    PLUGIN_FUNCTION_POINTER, PLUGIN_RSTRING, PLUGIN_PLUGIN_INFO, PLUGIN_U64, PLUGIN_POLL_RESULT, PLUGIN_MATCH,
    PLUGIN_HANDLE_RESULT
};
constexpr auto PLUGIN_FIELDS = fields(PLUGIN_STRINGS, {
    {.name = "init", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
    {.name = "info", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
    {.name = "get_matches", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
    {.name = "poll_matches", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
    {.name = "handle_selection", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
});
constexpr auto PLUGIN_FUNCTIONS = functions(PLUGIN_STRINGS, {
    {.name = "init", .parameter_names = ",", .parameters = slot_range({PLUGIN_RSTRING})},
    {.name = "info", .parameters = slot_range({}), .returns = PLUGIN_PLUGIN_INFO},
    {.name = "get_matches", .parameter_names = ",", .parameters = slot_range({PLUGIN_RSTRING}), .returns = PLUGIN_U64},
    {.name = "poll_matches", .parameter_names = ",", .parameters = slot_range({PLUGIN_U64}),
     .returns = PLUGIN_POLL_RESULT},
    {.name = "handle_selection", .parameter_names = ",", .parameters = slot_range({PLUGIN_MATCH}),
     .returns = PLUGIN_HANDLE_RESULT},
});
constexpr auto PLUGIN_FIELD_FUNCTIONS = one_function_per_field<PLUGIN_FIELDS.size()>();
constexpr TLFunctions PLUGIN_FUNCTION_TABLE = function_table(PLUGIN_FUNCTIONS, PLUGIN_FIELD_FUNCTIONS);
constexpr MonoTypeLayout PLUGIN_MONO = mono_layout({
    .name = "Plugin",
    .item = interface_item(11),
    .strings = PLUGIN_STRINGS,
    .data = prefix_type_data(0, PLUGIN_FIELDS, PLUGIN_FUNCTION_TABLE),
});
constexpr LayoutGetter PLUGIN_SLOTS[] = {layout_of<FUNCTION_POINTER>, layout_of<RSTRING>, layout_of<PLUGIN_INFO>,
                                         layout_of<U64>, layout_of<POLL_RESULT>, layout_of<MATCH>,
                                         layout_of<HANDLE_RESULT>};
constexpr SharedVars PLUGIN_SHARED = shared_vars(PLUGIN_MONO, PLUGIN_SLOTS);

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
constexpr LayoutGetter POLL_RESULT_SLOTS[] = {layout_of<MATCH_VECTOR>};
constexpr SharedVars POLL_RESULT_SHARED = shared_vars(POLL_RESULT_MONO, POLL_RESULT_SLOTS);

// ---- The root: PrefixRef<'a, Plugin> -----------------------------------------------------------

constexpr LayoutGetter PLUGIN_REFERENCE_SLOTS[] = {layout_of<PLUGIN>};
constexpr SharedVars PLUGIN_REFERENCE_SHARED = shared_vars(PREFIX_REFERENCE_MONO, PLUGIN_REFERENCE_SLOTS);

constinit const TypeLayout PLUGIN = type_layout<PLUGIN>(
        {.mono = PLUGIN_MONO, .shared = PLUGIN_SHARED, .size = 0, .alignment = 8, .accessible_fields = 0x1F});
constinit const TypeLayout POLL_RESULT = type_layout<POLL_RESULT>(
        {.mono = POLL_RESULT_MONO, .shared = POLL_RESULT_SHARED, .size = 40, .alignment = 8,
         .discriminants = discriminants(POLL_RESULT_DISCRIMINANTS)});

}  // namespace

constinit const TypeLayout PLUGIN_REFERENCE_LAYOUT = type_layout<PLUGIN_REFERENCE_LAYOUT>(
        {.mono = PREFIX_REFERENCE_MONO, .shared = PLUGIN_REFERENCE_SHARED, .size = 8, .alignment = 8,
         .nonzero = true});

constinit const PrefixTypeLayout ENTRY_TABLE_LAYOUT{"", 0, &PLUGIN_MONO};

}  // namespace trovex::lib::interface_0_1
