// The layouts that interface 25 adds to the shared graph: its entry table
// (`Plugin`, four operations, `get_matches` giving `RVec<Match>`) and the graph's
// root. 35 layouts in all, as the host process expects them.
#include "lib/interface_25/entry_table.hpp"
#include "lib/shared/interface_graph.hpp"

namespace trovex::lib::interface_25 {
namespace {

extern const TypeLayout PLUGIN;

// ---- Plugin ------------------------------------------------------------------------------------

constexpr StringsBlob PLUGIN_STRINGS{"init;,info;get_matches;,handle_selection;,"};
enum PluginSlot : std::uint16_t {
    PLUGIN_FUNCTION_POINTER, PLUGIN_RSTRING, PLUGIN_PLUGIN_INFO, PLUGIN_MATCH_VECTOR, PLUGIN_MATCH, PLUGIN_HANDLE_RESULT
};
constexpr auto PLUGIN_FIELDS = fields(PLUGIN_STRINGS, {
    {.name = "init", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
    {.name = "info", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
    {.name = "get_matches", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
    {.name = "handle_selection", .slot = PLUGIN_FUNCTION_POINTER, .accessor = Accessor::Method, .is_function = true},
});
constexpr auto PLUGIN_FUNCTIONS = functions(PLUGIN_STRINGS, {
    {.name = "init", .parameter_names = ",", .parameters = slot_range({PLUGIN_RSTRING})},
    {.name = "info", .parameters = slot_range({}), .returns = PLUGIN_PLUGIN_INFO},
    {.name = "get_matches", .parameter_names = ",", .parameters = slot_range({PLUGIN_RSTRING}),
     .returns = PLUGIN_MATCH_VECTOR},
    {.name = "handle_selection", .parameter_names = ",", .parameters = slot_range({PLUGIN_MATCH}),
     .returns = PLUGIN_HANDLE_RESULT},
});
constexpr auto PLUGIN_FIELD_FUNCTIONS = one_function_per_field<PLUGIN_FIELDS.size()>();
constexpr TLFunctions PLUGIN_FUNCTION_TABLE = function_table(PLUGIN_FUNCTIONS, PLUGIN_FIELD_FUNCTIONS);
constexpr MonoTypeLayout PLUGIN_MONO = mono_layout({
    .name = "Plugin",
    .item = interface_item(12),
    .strings = PLUGIN_STRINGS,
    .data = prefix_type_data(0, PLUGIN_FIELDS, PLUGIN_FUNCTION_TABLE),
});
constexpr LayoutGetter PLUGIN_SLOTS[] = {layout_of<FUNCTION_POINTER>, layout_of<RSTRING>, layout_of<PLUGIN_INFO>,
                                         layout_of<MATCH_VECTOR>, layout_of<MATCH>, layout_of<HANDLE_RESULT>};
constexpr SharedVars PLUGIN_SHARED = shared_vars(PLUGIN_MONO, PLUGIN_SLOTS);

// ---- The root: PrefixRef<'a, Plugin> -----------------------------------------------------------

constexpr LayoutGetter PLUGIN_REFERENCE_SLOTS[] = {layout_of<PLUGIN>};
constexpr SharedVars PLUGIN_REFERENCE_SHARED = shared_vars(PREFIX_REFERENCE_MONO, PLUGIN_REFERENCE_SLOTS);

constinit const TypeLayout PLUGIN = type_layout<PLUGIN>(
        {.mono = PLUGIN_MONO, .shared = PLUGIN_SHARED, .size = 0, .alignment = 8, .accessible_fields = 0xF});

}  // namespace

constinit const TypeLayout PLUGIN_REFERENCE_LAYOUT = type_layout<PLUGIN_REFERENCE_LAYOUT>(
        {.mono = PREFIX_REFERENCE_MONO, .shared = PLUGIN_REFERENCE_SHARED, .size = 8, .alignment = 8,
         .nonzero = true});

constinit const PrefixTypeLayout ENTRY_TABLE_LAYOUT{"", 0, &PLUGIN_MONO};

}  // namespace trovex::lib::interface_25
