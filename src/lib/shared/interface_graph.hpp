// The type-layout graph that the loader reaches from the header: the layouts
// that both interfaces share, written once, and the pieces that each interface's
// entry-table description (`Plugin`) and the graph's root need. Built once per
// interface, with the version that src/lib/CMakeLists.txt gives that build.
#pragma once

#include <cstdint>
#include <string_view>

#include "boundary/type_layout.hpp"
#include "boundary/vector_table_layout.hpp"
#include "lib/shared/interface_version.hpp"

namespace trovex::lib {

// The graph is written in the boundary's layout records.
using namespace boundary;

inline constexpr std::string_view STD_PACKAGE = "std;1.0.0";

// The launcher's own records (`Plugin`, `PluginInfo`, `Match`, `HandleResult`, ...)
// carry the interface's package and version.
constexpr ItemInfo interface_item(std::uint32_t line) {
    return {INTERFACE_PACKAGE.data(), INTERFACE_PACKAGE.size(), line, "anyrun_interface"};
}

inline constexpr StringsBlob TUPLE_FIELD_STRINGS{"0;"};
// The tuple field `0`, of the type in slot 0: a wrapper's field or a marker's phantom field.
inline constexpr auto TUPLE_FIELD_OF_FIRST_SLOT = fields(TUPLE_FIELD_STRINGS, {{.name = "0", .slot = 0}});
// A generic type's one type parameter, in slot 0.
inline constexpr StartLen TYPE_PARAMETER_IN_FIRST_SLOT = start_len(0, 1);

// `PrefixRef<'a, T>`: the reference to a prefix type, the entry table's and the vector table's.
inline constexpr MonoTypeLayout PREFIX_REFERENCE_MONO = mono_layout({
    .name = "PrefixRef",
    .item = item_info(ABI_STABLE_PACKAGE, 392, "abi_stable::prefix_type::prefix_ref"),
    .strings = TUPLE_FIELD_STRINGS,
    .data = struct_data({}),
    .generics = {.lifetimes = "'a,", .lifetime_count = 1, .types = TYPE_PARAMETER_IN_FIRST_SLOT},
    .phantom_fields = TUPLE_FIELD_OF_FIRST_SLOT,
    .repr = REPR_TRANSPARENT,
    .reflection = REFLECT_DEREF_FIRST_SLOT,
});

// The layouts that an entry table's operations take and give.
extern const TypeLayout FUNCTION_POINTER;  // `AFunctionPointer`, of a safe function
extern const TypeLayout RSTRING;
extern const TypeLayout PLUGIN_INFO;
extern const TypeLayout U64;
extern const TypeLayout MATCH;
extern const TypeLayout HANDLE_RESULT;
extern const TypeLayout MATCH_VECTOR;  // `RVec<Match>`

}  // namespace trovex::lib
