// Whether the plugin finds names, and in what index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config.hpp"

namespace trovex::check_config {

// [main thread] What follows "finding: " for `config`: "off", or the roots and
// the index it searches, or why the index cannot be used; `now` in nanoseconds
// since the epoch, paths below `home` shown as "~".
std::string finding_report(const Config& config, std::int64_t now, std::optional<std::string_view> home);

}  // namespace trovex::check_config
