// Reads a plugin's type-layout graph from the loader's binary form, checking
// everything that can be checked without leaving the memory it points at.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layout_graph.hpp"

namespace launcher_sim::layout {

struct GraphReading {
    Graph graph;  // complete only without a malformation
    std::optional<std::string> malformation;  // the first thing that cannot be read
};

// [launcher thread] Reads every layout reachable from `root_layout`, calling the
// plugin's getter and type-id functions; layouts are told apart by type id.
GraphReading read_graph(const void* root_layout);

// What the loader formats from a prefix-type table's description when the table
// lacks an entry that it asks for.
struct PrefixTypeSummary {
    std::string name;
    std::string package_and_version;
    std::vector<std::string> field_names;
};

struct PrefixTypeReading {
    PrefixTypeSummary summary;
    std::optional<std::string> malformation;
};

// [launcher thread] Reads a prefix-type table's description (generics, then its
// MonoTypeLayout).
PrefixTypeReading read_prefix_type_layout(const void* prefix_type_layout);

}  // namespace launcher_sim::layout
