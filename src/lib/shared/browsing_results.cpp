#include "lib/shared/browsing_results.hpp"

#include <optional>

#include "boundary/strings.hpp"
#include "browsing/offered_entries.hpp"
#include "common/log_quoting.hpp"
#include "common/visible_controls.hpp"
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

// The bytes `text` takes in the provider's JSON: a quote or a backslash is
// written after a backslash, a control character as \u00XX.
std::size_t size_as_sent(std::string_view text) {
    std::size_t size = text.size();
    for (const char character : text) {
        if (character == '"' || character == '\\') size += 1;
        if (static_cast<unsigned char>(character) < 0x20) size += 5;
    }
    return size;
}

// The entries as they are shown, as many as fit in what the first result,
// of `first_size` bytes, leaves of the answer's text; the rest are left out.
std::vector<browsing::BrowsedEntry> shown_entries(std::size_t first_size,
                                                  std::vector<browsing::BrowsedEntry> entries) {
    std::size_t used = first_size;
    std::vector<browsing::BrowsedEntry> shown;
    shown.reserve(entries.size());
    for (browsing::BrowsedEntry& entry : entries) {
        entry.title = with_controls_visible(entry.title);
        entry.description = with_controls_visible(entry.description);
        const std::size_t size = size_as_sent(entry.title) + size_as_sent(entry.description) + size_as_sent(entry.icon);
        if (used + size > ANSWER_TEXT_LIMIT) break;
        used += size;
        shown.push_back(std::move(entry));
    }
    return shown;
}

}  // namespace

FfiVector results_with_entries(std::string_view title, std::string_view description,
                               std::vector<browsing::BrowsedEntry> entries) {
    std::vector<browsing::BrowsedEntry> shown =
        shown_entries(size_as_sent(title) + size_as_sent(description), std::move(entries));
    // A selected entry comes back with its number and its shown title: the
    // number finds the path, byte for byte; the title only confirms it.
    std::vector<browsing::OfferedEntry> offered;
    offered.reserve(shown.size());
    for (browsing::BrowsedEntry& entry : shown) offered.push_back({entry.title, std::move(entry.path)});
    const std::uint64_t first_id = shown.empty() ? 0 : browsing::offered_entries().offer(std::move(offered));

    std::vector<MatchItem> items;
    items.reserve(shown.size() + 1);
    try {
        items.push_back(result_item(title, description));
        for (std::size_t k = 0; k < shown.size(); ++k) items.push_back(entry_item(shown[k], first_id + k));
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
