/*
 * Turns what the user types into entries ready to show. The text is trimmed and expanded, turned
 * away if it is an absolute path or an address, and split into words for the index search; the
 * matches are then checked on disk and given title, description and icon. One deadline is handed
 * to the search, the check on disk and the thumbnails, so time spent in one is gone for the next.
 * The index is held by shared pointers, because background threads and later refreshes work on it
 * too.
 */
#include "common/common.hpp"
#include "finding/entry_checks.hpp"
#include "finding/finding.hpp"
#include "finding/index_search.hpp"
#include "finding/search_words.hpp"
#include "finding/word_occurrence.hpp"
#include "name_index/index_location.hpp"
#include "selection/selection.hpp"
#include "selection/trimming.hpp"

namespace trovex::finding {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_scheme_character(char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Whether `text` begins with a scheme and a colon, as an address does.
bool is_address(std::string_view text) {
    // "mailto:x" is an address, and so is "a.b:c"; "notes 3:4" is not, as a space stands before
    // its colon, and neither is "3:4", which starts with a digit.
    if (text.empty() || !is_ascii_letter(text.front())) return false;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    for (std::size_t at = 1; at < colon; ++at)
        if (!is_scheme_character(text[at])) return false;
    return true;
}

}  // namespace

bool is_found_by_name(std::string_view text) { return !text.starts_with('/') && !is_address(text); }

Finder::Finder(std::size_t limit, std::string index_path, std::optional<std::string> home,
               const browsing::TypeIcons& icons, std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails,
               PathLook look)
    : limit_(limit), home_(std::move(home)), icons_(icons), thumbnails_(std::move(thumbnails)),
      look_(std::move(look)), index_(std::make_shared<CurrentIndex>(std::move(index_path))) {
    prepare_occurrences();
    // The thread gets a shared pointer of its own, so it does not depend on this Finder staying
    // alive.
    map_in_background(index_);
}

std::vector<browsing::BrowsedEntry> Finder::entries_for(std::string_view typed,
                                                        std::chrono::steady_clock::time_point deadline) {
    std::vector<browsing::BrowsedEntry> entries;
    const std::string_view trimmed = trim_white_space(typed);
    // An unset variable leaves a selection's text as typed, and so the words.
    const ExpansionResult expansion = expand_argument(trimmed);
    // This is only a view of the expansion or of the typed text, so both have to stay alive while
    // it is used.
    const std::string_view text = expansion.succeeded() ? expansion.text() : trimmed;
    if (!is_found_by_name(text)) return entries;
    const std::vector<SearchWord> words = search_words(text);
    if (words.empty()) return entries;
    // Holding this pointer until the end keeps the file mapped while `view` is read below, even if
    // another index takes its place or this one is refused.
    const std::shared_ptr<const LoadedIndex> index = index_->get();
    if (!index) return entries;
    // Asked for at each query, but the work is taken on once per index. The search does not wait
    // for it: `aids` gives null for what is not made yet.
    prepare_in_background(index, index_->path());
    const SearchOutcome found =
        search_index(index->mapped.view(), index->outline, index->aids(), words, limit_, deadline);
    if (found.damaged) {
        index_->refuse(*index, "its entries are damaged");
        return entries;
    }
    // Shown are the entries whose path can be made and that are there still.
    const name_index::IndexView& view = index->mapped.view();
    // `named` and `paths` grow together, and the statuses come back one per path, so one position
    // means the same entry in all three. An entry without a path is skipped in both.
    std::vector<std::uint32_t> named;
    std::vector<std::string> paths;
    for (const std::uint32_t entry : found.entries) {
        std::string path;
        if (!view.append_path(entry, path)) continue;
        named.push_back(entry);
        paths.push_back(std::move(path));
    }
    // The paths are copied for the check, which may go on after this query; the ones here are
    // moved into the shown entries below.
    const std::vector<EntryStatus> statuses = check_entries(paths, look_, deadline);
    entries.reserve(paths.size());
    for (std::size_t at = 0; at < paths.size(); ++at) {
        // An entry still unchecked at the deadline is dropped like one that is gone, so fewer than
        // `limit_` may be shown even when more names match.
        if (statuses[at].known != EntryStatus::Known::Present) continue;
        if (std::optional<browsing::BrowsedEntry> shown =
                shown_entry(view, named[at], std::move(paths[at]), statuses[at].status, deadline))
            entries.push_back(std::move(*shown));
    }
    return entries;
}

std::optional<browsing::BrowsedEntry> Finder::shown_entry(const name_index::IndexView& view, std::uint32_t entry,
                                                          std::string path, const std::optional<struct stat>& status,
                                                          std::chrono::steady_clock::time_point deadline) const {
    const std::optional<name_index::IndexEntry> named = view.entry(entry);
    if (!named) return std::nullopt;
    browsing::BrowsedEntry shown;
    // The path keeps its exact bytes, since a replaced one would name another file; only title and
    // description have invalid UTF-8 replaced. It is set first because the description is made
    // from it.
    shown.path = std::move(path);
    const bool is_directory = named->kind == name_index::EntryKind::Directory;
    utf8::append_replacing_invalid(shown.title, named->name);
    utf8::append_replacing_invalid(shown.description, name_index::home_form(shown.path, home_));
    if (is_directory) {
        shown.title.push_back('/');
        shown.description.push_back('/');
    }
    // The type's icon stands unless a thumbnail replaces it: without a status, or once the
    // deadline has passed, none is looked for.
    shown.icon = icons_.icon_for(named->name, is_directory);
    // The status is a link's target's, so a link shows its target's thumbnail, as browsing does.
    if (thumbnails_ && status && std::chrono::steady_clock::now() < deadline) {
        if (std::optional<std::string> thumbnail = thumbnails_->icon_for(shown.path, *status))
            shown.icon = std::move(*thumbnail);
    }
    return shown;
}

}  // namespace trovex::finding
