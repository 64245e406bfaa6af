// The type-layout descriptions that the loader reaches from the header: the
// root of the graph that the header marks present, and the prefix-type
// description of the entry table.
#pragma once

#include <string_view>

#include "host/type_layout.hpp"
#include "host/vector_table_layout.hpp"

namespace trovex::lib {

// The graph is written in the host's layout records.
using namespace host;

inline constexpr std::string_view INTERFACE_PACKAGE = "anyrun-interface;0.1.0";
inline constexpr std::string_view STD_PACKAGE = "std;1.0.0";

// `PrefixRef<'a, Plugin>`: the reference to the entry table, root of the graph.
extern const TypeLayout PLUGIN_REFERENCE_LAYOUT;

// The entry table's own description (`Plugin`).
extern const PrefixTypeLayout ENTRY_TABLE_LAYOUT;

}  // namespace trovex::lib
