// Launcher interface 0.1.0: anyrun before 25.8, which polls for results.
#pragma once

#include <string_view>

namespace trovex::lib {

inline constexpr std::string_view INTERFACE_VERSION = "0.1.0";
inline constexpr std::string_view INTERFACE_PACKAGE = "anyrun-interface;0.1.0";
static_assert(INTERFACE_PACKAGE.ends_with(INTERFACE_VERSION));

}  // namespace trovex::lib
