// The children of this process that ended and were never waited for: a plugin
// must leave none, since the launcher waits only for its own.
#pragma once

#include <chrono>
#include <cstddef>

namespace launcher_sim {

// [main thread] How many children of this process are zombies once none is
// left at all, or once `settle` has passed; the stand-in itself never waits
// for one.
std::size_t unreaped_children(std::chrono::milliseconds settle);

}  // namespace launcher_sim
