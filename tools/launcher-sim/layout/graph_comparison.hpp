// The loader's comparison of a plugin's layout graph with its own, check by
// check in the loader's order.
#pragma once

#include <optional>
#include <string>

#include "layout_graph.hpp"

namespace launcher_sim::layout {

// [launcher thread] The first difference between the roots' graphs, or nullopt
// when the plugin's is compatible with the expected one.
std::optional<std::string> find_first_difference(const Graph& expected, const Graph& plugin);

// A version text as the loader parses it: "0.1" is 0.1.0, the patch is its first run of digits.
struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
};
std::optional<Version> parse_version(const std::string& text);

}  // namespace launcher_sim::layout
