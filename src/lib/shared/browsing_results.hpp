// The browsed entries as results, and the opening of a selected one.
#pragma once

#include <string_view>
#include <vector>

#include "boundary/records.hpp"
#include "browsing/browsing.hpp"

namespace trovex::lib {

// [query thread] The results of a matching query: the first result, `title` and
// `description` as the query gives them, followed by the browsed `entries`
// (none without browsing), each known by a number that selection looks up.
boundary::FfiVector results_with_entries(std::string_view title, std::string_view description,
                                         std::vector<browsing::BrowsedEntry> entries);

// [launcher thread] Opens the entry that `selected` stands for, by the path it
// was offered for; false when `selected` is no entry.
bool open_selected_entry(const boundary::MatchItem& selected);

}  // namespace trovex::lib
