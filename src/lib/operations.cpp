// The entry table and the five operations the launcher calls. Each hands over to
// a module inside its guard, so that no failure unwinds into the launcher.
#include <new>

#include "config/config.hpp"
#include "host/operation_guard.hpp"
#include "host/requests.hpp"
#include "host/strings.hpp"
#include "lib/library_header.hpp"
#include "lib/plugin_layout.hpp"
#include "opener/opener.hpp"

namespace trovex::lib {
namespace {

using host::run_guarded;

// [worker thread] The query's one result, as the records the launcher shows.
FfiVector match_results(std::string_view query, const State& state) {
    const std::optional<QueryMatch> match = match_query(query, state.config.prefix);
    if (!match) return host::empty_match_vector();
    MatchItem item{};
    item.title = host::make_string(match->title);
    item.description = {OPTIONAL_PRESENT, host::make_string(match->description)};
    item.use_pango = false;
    item.icon.tag = OPTIONAL_ABSENT;
    item.id.tag = OPTIONAL_ABSENT;
    return host::match_vector_of(item);
}

// [launcher thread]
void init(FfiString config_directory) {
    run_guarded([&] { host::start_initialisation(config_directory, run_initialisation_step); });
}

// [launcher thread]
PluginDescription info() {
    return run_guarded([] { return PluginDescription{host::make_string("Trovex"), host::make_string("window-new")}; });
}

// [launcher thread]
std::uint64_t get_matches(FfiString query) {
    return run_guarded([&] { return host::start_request(query, match_results); });
}

// [launcher thread]
PollReply poll_matches(std::uint64_t request_id) {
    return run_guarded([&] { return host::poll_request(request_id); });
}

// [launcher thread] Blocks until the opener utility has ended.
SelectionReply handle_selection(MatchItem selected) {
    return run_guarded([&] {
        std::optional<std::string_view> description;
        if (selected.description.present()) description = host::view_of(selected.description.value);
        open_selection(host::view_of(selected.title), description);
        host::release_match_item(selected);
        SelectionReply reply{};
        reply.tag = SelectionTag::Close;
        return reply;
    });
}

}  // namespace

ConstructionResult construct_entry_table() {
    ConstructionResult result{};
    try {
        // The loader reads the layout description only to report an entry whose
        // bit is missing; all five are always set.
        result.payload.table = new PluginEntryTable{0x1F, &ENTRY_TABLE_LAYOUT, init, info, get_matches,
                                                    poll_matches, handle_selection};
        result.tag = 0;
    } catch (...) {
        result.tag = 1;
        result.payload.error.tag = 1;  // the construction unwound
    }
    return result;
}

}  // namespace trovex::lib
