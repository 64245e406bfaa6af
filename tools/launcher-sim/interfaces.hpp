// The launcher interface generations the stand-in speaks, and what differs
// between them for the loader: the launcher's version text, the entry table's
// operations and the expected layout graph.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "layout_graph.hpp"

namespace launcher_sim {

struct Interface {
    std::string_view name;          // "0.1", "25": the value of --interface
    std::string_view host_version;  // the launcher's own version text
    std::uint64_t operations_mask;  // the entry-table fields the launcher reads
    std::vector<std::string_view> operation_names;  // in table order
    const layout::Graph& expected_graph;
};

// [any thread] anyrun before 25.8: "0.1.0", five operations.
const Interface& interface_0_1();

// [any thread] anyrun-provider: "25.12.0", four operations.
const Interface& interface_25();

// The interface called `name` ("0.1" or "25"), if there is one.
const Interface* interface_named(std::string_view name);

// The interface whose major version is the one a library's version text begins
// with: 0 for 0.1, any other for 25.
const Interface& interface_for_version_text(std::string_view version_text);

}  // namespace launcher_sim
