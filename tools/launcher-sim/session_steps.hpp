// The steps that the sessions of both interface generations take alike: finding
// an operation, reading the plugin's description, showing results, resetting
// and selecting.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "abi.hpp"
#include "loader.hpp"
#include "session.hpp"
#include "value_checks.hpp"

namespace launcher_sim {

// The operation at `index` of the plugin's entry table as a `Function`, or null
// (and a problem) when the launcher would panic on it.
template <class Function>
Function find_operation(const LoadedPlugin& plugin, unsigned index, Problems& problems) {
    const auto found = module_operation(plugin, index);
    if (const auto* error = std::get_if<LoadError>(&found)) {
        problems.add(error->kind + ": " + error->detail);
        return nullptr;
    }
    return reinterpret_cast<Function>(const_cast<void*>(std::get<const void*>(found)));
}

struct InfoText {
    std::string name;
    std::string icon;
    bool operator==(const InfoText&) const = default;
};

// [launcher thread] Checks and copies what `info` answered, then releases it
// through its own tables; none when it cannot be read.
std::optional<InfoText> take_info(PluginInfo info, Problems& problems);

// [launcher thread] Prints `plugin: "NAME", icon "ICON"`.
void show_info(const InfoText& info);

// [launcher thread] Prints "N result(s)" and one line per result: its title,
// then its description and its icon when it has them.
void show_matches(const std::vector<Match>& matches);

// [launcher thread] Calls init again, as the provider's Reset does. With files
// to move or new configuration text, these changes are made first, once the
// earlier initialisation has let go of its directory (so it has read the old
// file and opened its log). Returns the buffer of the directory handed over.
const void* reset_plugin(void (*init)(RString), const void* earlier_directory, const ResetStep& step,
                         const SessionOptions& options, Problems& problems);

// [launcher thread] Hands a launcher-made copy of `shown[index]` to the plugin
// and prints "selected [N]: RESULT".
void select(const std::vector<Match>& shown, std::size_t index, HandleResult (*handle_selection)(Match),
            Problems& problems);

}  // namespace launcher_sim
