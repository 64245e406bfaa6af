// The state of the index of names, as `trovex index --status` tells it.
#pragma once

#include <string>
#include <string_view>

namespace trovex::check_config {

// [main thread] One line about the index, compared with the roots and rules of
// the configuration the plugin will use from `directory`.
std::string index_report(std::string_view directory);

}  // namespace trovex::check_config
