#include "lib/shared/browsing_results.hpp"

#include <optional>

#include "boundary/strings.hpp"
#include "browsing/offered_entries.hpp"
#include "common/log_quoting.hpp"
#include "logging/logging.hpp"
#include "selection/selection.hpp"

namespace trovex::lib {
namespace {

using namespace boundary;

MatchItem result_item(std::string_view title, std::string_view description) {
    MatchItem item{};
    item.use_pango = false;
    item.description.tag = OPTIONAL_ABSENT;
    item.icon.tag = OPTIONAL_ABSENT;
    item.id.tag = OPTIONAL_ABSENT;
    item.title = make_string(title);
    try {
        item.description = {OPTIONAL_PRESENT, make_string(description)};
    } catch (...) {
        release_match_item(item);
        throw;
    }
    return item;
}

MatchItem entry_item(const browsing::BrowsedEntry& entry, std::uint64_t id) {
    MatchItem item = result_item(entry.title, entry.description);
    try {
        item.icon = {OPTIONAL_PRESENT, make_string(entry.icon)};
    } catch (...) {
        release_match_item(item);
        throw;
    }
    item.id = {OPTIONAL_PRESENT, id};
    return item;
}

}  // namespace

FfiVector results_with_entries(std::string_view title, std::string_view description,
                               std::vector<browsing::BrowsedEntry> entries) {
    std::vector<browsing::OfferedEntry> offered;
    offered.reserve(entries.size());
    for (browsing::BrowsedEntry& entry : entries) offered.push_back({entry.title, std::move(entry.path)});
    const std::uint64_t first_id = entries.empty() ? 0 : browsing::offered_entries().offer(std::move(offered));

    std::vector<MatchItem> items;
    items.reserve(entries.size() + 1);
    try {
        items.push_back(result_item(title, description));
        for (std::size_t k = 0; k < entries.size(); ++k) items.push_back(entry_item(entries[k], first_id + k));
        return match_vector_of(items);
    } catch (...) {
        for (MatchItem& item : items) release_match_item(item);
        throw;
    }
}

bool open_selected_entry(const MatchItem& selected) {
    if (!selected.id.present()) return false;
    const std::string_view title = view_of(selected.title);
    const std::optional<std::string> path = browsing::offered_entries().path_for(selected.id.value, title);
    if (!path) {
        // Opening anything else than what was shown is worse than opening nothing.
        emit_event(LogLevel::Error, "Entry no longer known, not opened: ", QuotedText{title});
        return true;
    }
    open_literal_path(title, *path);
    return true;
}

}  // namespace trovex::lib
