// The roots and rules that the configuration file gives `trovex index`.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "name_index/index_rules.hpp"

namespace trovex::index_command {

// Why the configuration cannot be used: one line for standard error.
struct ConfigurationProblem {
    std::string line;
};

// [main thread] Reads trovex.obn in `config_dir`, or else in the launcher's
// configuration directory, as the plugin does. No file gives the defaults.
std::variant<name_index::IndexRules, ConfigurationProblem> configured_rules(const std::optional<std::string>& config_dir);

}  // namespace trovex::index_command
