// The version of the launcher interface being built, which src/lib/CMakeLists.txt
// gives each interface's build as TROVEX_INTERFACE_VERSION.
#pragma once

#include <string_view>

namespace trovex::lib {

inline constexpr std::string_view INTERFACE_VERSION = TROVEX_INTERFACE_VERSION;
// What the launcher's own records name as their package in the layout graph.
inline constexpr std::string_view INTERFACE_PACKAGE = "anyrun-interface;" TROVEX_INTERFACE_VERSION;

}  // namespace trovex::lib
