// Launcher interface 25: anyrun 25.8 and later, whose plugin host process
// (anyrun-provider) asks for results synchronously. Any 25.y.z launcher loads it.
#pragma once

#include <string_view>

namespace trovex::lib {

inline constexpr std::string_view INTERFACE_VERSION = "25.12.0";
inline constexpr std::string_view INTERFACE_PACKAGE = "anyrun-interface;25.12.0";
static_assert(INTERFACE_PACKAGE.ends_with(INTERFACE_VERSION));

}  // namespace trovex::lib
