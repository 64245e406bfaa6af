/*
 * Chooses the session by the interface table's address: whatever is not interface_25() runs as
 * 0.1.
 */
#include "session.hpp"

namespace launcher_sim {

std::vector<std::string> run_session(const LoadedPlugin& plugin, const SessionOptions& options) {
    return plugin.interface == &interface_25() ? run_session_25(plugin, options) : run_session_0_1(plugin, options);
}

}  // namespace launcher_sim
