// The five operations of interface 0.1.0. Each hands over to the shared core,
// or to the polled request machinery, inside its guard, so that no failure
// unwinds into the launcher.
#include "boundary/operation_guard.hpp"
#include "boundary/requests.hpp"
#include "lib/interface_0_1/entry_table.hpp"
#include "lib/shared/plugin_core.hpp"

namespace trovex::lib::interface_0_1 {
namespace {

using boundary::run_guarded;

// The threads and the times of each call are said on the entry table.

// [launcher thread]
void init(FfiString config_directory) {
    run_guarded([&] { start_initialisation(config_directory); });
}

// [launcher thread]
PluginDescription info() {
    return run_guarded([] { return describe_plugin(); });
}

// [launcher thread]
std::uint64_t get_matches(FfiString query) {
    return run_guarded([&] { return boundary::start_request(query, answer_query); });
}

// [launcher thread]
PollReply poll_matches(std::uint64_t request_id) {
    return run_guarded([&] { return boundary::poll_request(request_id); });
}

// [launcher thread] Blocks until the opener utility has ended, at most a few seconds.
SelectionReply handle_selection(MatchItem selected) {
    return run_guarded([&] { return open_selected(selected); });
}

}  // namespace

ConstructionResult construct_entry_table() {
    try {
        // The loader reads the layout description only to report an entry whose
        // bit is missing; all five are always set.
        return constructed(new PluginEntryTable{0x1F, &ENTRY_TABLE_LAYOUT, init, info, get_matches, poll_matches,
                                                handle_selection});
    } catch (...) {
        return construction_unwound();
    }
}

}  // namespace trovex::lib::interface_0_1
