// What anyrun-provider writes to the launcher for one answer: a line of JSON
// with the plugin's description and its matches, written to a socket that does
// not wait. A line the socket does not take at once fails the write ("Resource
// temporarily unavailable (os error 11)"), and the provider closes the
// launcher's connection, which loses every plugin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "abi.hpp"

namespace launcher_sim {

// The line that carries `matches` for the plugin called `name` with `icon`, as
// the provider's JSON writer makes it.
std::string matches_message(std::string_view name, std::string_view icon, const std::vector<Match>& matches);

// Whether a Unix stream socket that nobody reads yet takes `message` whole, as
// the provider's write without waiting needs; nothing when no socket can be made.
std::optional<bool> socket_takes_at_once(std::string_view message);

}  // namespace launcher_sim
