// Loads a plugin library the way the launcher's loader does, with the same
// checks in the same order, and refuses it with the loader's error kinds.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "abi.hpp"

namespace launcher_sim {

struct LoadedPlugin {
    void* handle;
    const LibHeader* header;
    const PluginModule* module;
    bool layout_checked;
};

struct LoadError {
    std::string kind;    // the loader's error kind, e.g. "InvalidAbiHeader"
    std::string detail;
};

// Compares the plugin's layout graph with the launcher's; the first difference, if any.
using LayoutCheck = std::optional<std::string> (*)(const void* plugin_root_layout);

std::variant<LoadedPlugin, LoadError> load_plugin(const std::string& path, LayoutCheck check_layout);

// The calling-convention tests; the first mismatch as "expected ..., found ...".
std::optional<std::string> run_calling_convention_tests(const void* table);

// The module's operation `index` (0 init ... 4 handle_selection), or an error like
// the launcher's panic when the plugin's bitmap lacks it.
std::variant<const void*, LoadError> module_operation(const PluginModule* module, unsigned index);

}  // namespace launcher_sim
