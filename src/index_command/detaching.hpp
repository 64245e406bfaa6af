// Running on in the background, as the plugin starts a refresh.
#pragma once

#include <variant>
#include <string>

namespace trovex::index_command {

enum class DetachedSide {
    Caller,    // the process the caller started, which ends at once
    Detached,  // the process that goes on
};

// [main thread] Forks; the child starts a session of its own, puts its standard
// streams on /dev/null, closes every other descriptor it inherited, leaves the
// current directory for "/" and lowers its CPU and I/O priority to idle. The
// parent ends at once, so that the caller is left no child to wait for. Gives
// why when the fork fails.
std::variant<DetachedSide, std::string> detach();

}  // namespace trovex::index_command
