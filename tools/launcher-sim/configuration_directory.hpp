// The launcher's configuration directory that the stand-in makes for a run, and
// the plugin's configuration file in it.
#pragma once

#include <optional>
#include <string>

namespace launcher_sim {

// A new empty directory under /tmp, holding `config_text` as trovex.obn when given.
std::optional<std::string> new_configuration_directory(const std::optional<std::string>& config_text);

// Writes `text` as trovex.obn in `directory`, replacing what was there; false on failure.
bool write_configuration(const std::string& directory, const std::string& text);

}  // namespace launcher_sim
