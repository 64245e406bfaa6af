// Loads a plugin library the way the launcher's loader does, with the same
// checks in the same order, and refuses it with the loader's error kinds. The
// steps are those of every interface generation; what differs is taken from
// the `Interface`.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "abi.hpp"
#include "interfaces.hpp"
#include "load_error.hpp"

namespace launcher_sim {

struct LoadedPlugin {
    void* handle;
    const LibHeader* header;
    const void* entry_table;  // the module: abi_0_1::EntryTable or abi_25::EntryTable
    const Interface* interface;
    std::string layout_step;  // what the layout step did: "checked", "not described", ...
};

// [launcher thread] Loads the library at `path` as the launcher of `interface`
// does, or gives the error with which that launcher refuses it.
std::variant<LoadedPlugin, LoadError> load_plugin(const std::string& path, const Interface& interface);

// [launcher thread] The library's version text, read before loading it so that
// the launcher generation can be chosen; none when the library has no readable
// header. The library stays open, as the loader opens it next.
std::optional<std::string> read_version_text(const std::string& path);

// The calling-convention tests; the first mismatch as "expected ..., found ...".
std::optional<std::string> run_calling_convention_tests(const void* table);

// [any thread] The entry table's operation `index` (in the interface's table
// order), or an error like the launcher's panic when the plugin's bitmap lacks it.
std::variant<const void*, LoadError> module_operation(const LoadedPlugin& plugin, unsigned index);

}  // namespace launcher_sim
