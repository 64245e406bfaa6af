// The browsed entries as results, and the opening of a selected one.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "boundary/records.hpp"
#include "browsing/browsing.hpp"

namespace trovex::lib {

// The most text one answer carries: its titles, descriptions and icons together,
// counted as the launcher's provider sends them (a quote or a backslash takes
// two bytes there). The provider writes an answer into its socket at once and
// closes the launcher's connection when it does not fit (about 200 KiB); this
// leaves room for the answer's framing around the texts.
inline constexpr std::size_t ANSWER_TEXT_LIMIT = 64 * 1024;

// [query thread] The results of a matching query: the first result, `title` and
// `description` as the query gives them, followed by the browsed `entries`
// (none without browsing) that fit within ANSWER_TEXT_LIMIT, each shown with
// its control and bidirectional formatting characters visible and known by a
// number that selection looks up.
boundary::FfiVector results_with_entries(std::string_view title, std::string_view description,
                                         std::vector<browsing::BrowsedEntry> entries);

// [launcher thread] Opens the entry that `selected` stands for, by the path it
// was offered for; false when `selected` is no entry.
bool open_selected_entry(const boundary::MatchItem& selected);

}  // namespace trovex::lib
