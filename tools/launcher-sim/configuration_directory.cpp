/*
 * Makes a uniquely named directory under /tmp and, when a text is given, puts the configuration
 * file in it through the same function that can replace that file later.
 */
#include "configuration_directory.hpp"

#include <cstdlib>
#include <fstream>

namespace launcher_sim {

std::optional<std::string> new_configuration_directory(const std::optional<std::string>& config_text) {
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char pattern[] = "/tmp/launcher-sim-config-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return std::nullopt;
    if (config_text && !write_configuration(pattern, *config_text)) return std::nullopt;
    return std::string(pattern);
}

bool write_configuration(const std::string& directory, const std::string& text) {
    std::ofstream out(directory + "/trovex.obn", std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the state is read, so that an error while flushing also counts as a failure.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace launcher_sim
