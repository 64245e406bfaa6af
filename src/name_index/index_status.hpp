// The one line that tells the state of the index: `trovex index --status`
// prints it, and so does trovex-check-config.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "name_index/index_rules.hpp"

namespace trovex::name_index {

// The time now, in nanoseconds since the epoch, as the index keeps its times.
std::int64_t wall_clock_nanoseconds();

// [main thread] The status of the index at `index_path`, compared with the
// rules the configuration gives (nothing when it gives none that can be used),
// `now` in nanoseconds since the epoch, paths shown below `home` as "~".
std::string index_status_line(const std::string& index_path, const std::optional<IndexRules>& configured,
                              std::int64_t now, std::optional<std::string_view> home);

}  // namespace trovex::name_index
