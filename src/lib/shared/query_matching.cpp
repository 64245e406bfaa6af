#include "lib/shared/query_matching.hpp"

namespace trovex {

std::optional<QueryMatch> match_query(std::string_view query, std::string_view prefix) {
    // Exact bytes at the very start: no case folding, normalisation or trimming.
    if (!query.starts_with(prefix)) return std::nullopt;
    return QueryMatch{query, query.substr(prefix.size())};
}

}  // namespace trovex
