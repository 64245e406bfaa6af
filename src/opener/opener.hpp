// Matching a query against the prefix, and opening a selected result.
#pragma once

#include <optional>
#include <string_view>

namespace trovex {

// The one result that a matching query yields: both texts borrow from the query.
struct QueryMatch {
    std::string_view title;        // the whole query
    std::string_view description;  // the query after the prefix, possibly empty
};

// [worker thread] The result for `query`, when it begins with `prefix` byte for byte.
std::optional<QueryMatch> match_query(std::string_view query, std::string_view prefix);

// [launcher thread] Trims and expands the description, runs the opener utility
// with it and waits for the opener to end; failures go to the log.
void open_selection(std::string_view title, std::optional<std::string_view> description);

}  // namespace trovex
