// The four operations of interface 25. Each hands over to the shared core inside
// its guard, so that no failure unwinds into the host process.
#include "boundary/operation_guard.hpp"
#include "lib/interface_25/entry_table.hpp"
#include "lib/shared/plugin_core.hpp"

namespace trovex::lib::interface_25 {
namespace {

using boundary::run_guarded;

// The threads and the times of each call are said on the entry table.

// [main thread]
void init(FfiString config_directory) {
    run_guarded([&] { start_initialisation(config_directory); });
}

// [main thread]
PluginDescription info() {
    return run_guarded([] { return describe_plugin(); });
}

// [query thread] Holds nothing another caller waits for.
FfiVector get_matches(FfiString query) {
    return run_guarded([&] { return answer_query(query); });
}

// [main thread]
SelectionReply handle_selection(MatchItem selected) {
    return run_guarded([&] { return open_selected(selected); });
}

}  // namespace

ConstructionResult construct_entry_table() {
    try {
        // The loader reads the layout description only to report an entry whose
        // bit is missing; all four are always set.
        return constructed(new PluginEntryTable{0xF, &ENTRY_TABLE_LAYOUT, init, info, get_matches, handle_selection});
    } catch (...) {
        return construction_unwound();
    }
}

}  // namespace trovex::lib::interface_25
