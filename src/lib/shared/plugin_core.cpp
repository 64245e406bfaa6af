#include "lib/shared/plugin_core.hpp"

#include <cstdio>
#include <optional>
#include <string_view>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "boundary/plugin_name.hpp"
#include "boundary/shared_state.hpp"
#include "boundary/strings.hpp"
#include "lib/shared/browsing_results.hpp"
#include "lib/shared/initialisation_step.hpp"
#include "lib/shared/query_matching.hpp"
#include "selection/selection.hpp"

namespace trovex::lib {
namespace {

// Never destroyed, so that no query thread meets it torn down at process exit.
static_assert(std::is_trivially_destructible_v<SharedState<State>>);
constinit SharedState<State> PLUGIN_STATE;

// Adds the entries of `found` whose paths `entries` does not hold yet, while
// `entries` has fewer than `limit`.
void append_new_entries(std::vector<browsing::BrowsedEntry>& entries, std::vector<browsing::BrowsedEntry> found,
                        std::size_t limit) {
    std::unordered_set<std::string> paths;
    for (const browsing::BrowsedEntry& entry : entries) paths.insert(entry.path);
    for (browsing::BrowsedEntry& entry : found) {
        if (entries.size() >= limit) return;
        if (paths.insert(entry.path).second) entries.push_back(std::move(entry));
    }
}

// [worker thread]
FfiVector matches_for(std::string_view query, const State* state) {
    if (state == nullptr) return empty_match_vector();
    const std::optional<QueryMatch> match = match_query(query, state->config.prefix);
    if (!match) return empty_match_vector();
    // A typed text is browsed when it is an absolute path; any other text asks
    // the recent files, and, when it is not an address, the index of names.
    const auto deadline = std::chrono::steady_clock::now() + browsing::LISTING_WAIT;
    std::vector<browsing::BrowsedEntry> entries;
    if (state->browser) entries = state->browser->entries_for(match->description, deadline);
    if (entries.empty()) {
        // What was opened lately comes before what the index finds.
        if (state->recent_files) entries = state->recent_files->entries_for(match->description, deadline);
        if (state->finder)
            append_new_entries(entries, state->finder->entries_for(match->description, deadline),
                               state->config.browse_limit);
    }
    return results_with_entries(match->title, match->description, std::move(entries));
}

}  // namespace

void start_initialisation(FfiString config_directory, InitialisationStep step) {
    PLUGIN_STATE.start_initialisation(config_directory, step);
}

FfiVector answer_query(FfiString query) noexcept {
    FfiVector results = empty_match_vector();
    try {
        const auto match = [&](const State* state) { return matches_for(view_of(query), state); };
        const auto deadline = std::chrono::steady_clock::now() + INITIALISATION_WAIT_LIMIT;
        results = PLUGIN_STATE.read_once_initialised(deadline, match);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: request failed: %s\n", PLUGIN_NAME, failure.what());
    } catch (...) {
        std::fprintf(stderr, "%s: request failed: unknown failure\n", PLUGIN_NAME);
    }
    release_string(query);
    return results;
}

PluginDescription describe_plugin() {
    PluginDescription description{make_string("Trovex"), {}};
    try {
        description.icon = make_string("window-new");
    } catch (...) {
        release_string(description.name);
        throw;
    }
    return description;
}

SelectionReply open_selected(MatchItem selected) {
    if (!open_selected_entry(selected)) {
        std::optional<std::string_view> description;
        if (selected.description.present()) description = view_of(selected.description.value);
        open_selection(view_of(selected.title), description);
    }
    release_match_item(selected);
    SelectionReply reply{};
    reply.tag = SelectionTag::Close;
    return reply;
}

}  // namespace trovex::lib
