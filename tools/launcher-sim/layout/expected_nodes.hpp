// The parts of the launcher's expected graphs that both interfaces share: every
// node but the entry table (and interface 0.1's `PollResult`), and the helpers
// that the entry tables are written with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "expected_graph.hpp"

namespace launcher_sim::layout {

inline const std::string ABI_STABLE = "abi_stable;0.11.3";

inline constexpr Repr C{ReprKind::C};
inline constexpr Reflection MODULE{ReflectionKind::Module};

// A field that is an operation of an entry table, with its one function record.
Field operation_field(std::string name, Function function);

// A safe function record without lifetimes; an absent return is ().
Function safe_function(std::string name, std::string parameter_names, std::vector<LayoutIndex> parameters,
                       std::optional<LayoutIndex> returns);

// A graph of `node_count` layouts holding every shared node at its place, the
// interface's own types (`PluginInfo`, `Match`, `HandleResult`) carrying
// `interface_package` ("anyrun-interface;0.1.0"); the entry table and any node
// past the shared ones are left for the interface to write.
Graph graph_with_shared_nodes(const std::string& interface_package, std::size_t node_count);

}  // namespace launcher_sim::layout
