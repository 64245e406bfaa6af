// Matching a query against the configured prefix.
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

}  // namespace trovex
