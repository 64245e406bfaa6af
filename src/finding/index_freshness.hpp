// Whether an initialisation starts a refresh of the index: when there is none,
// when it is older than the configured age, made from other roots or rules, or
// damaged; never while a refresh is under way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "name_index/index_rules.hpp"

namespace trovex::finding {

enum class IndexFreshness {
    Current,
    Missing,
    Old,
    OtherRules,
    Damaged,  // or unreadable
};

// [initialisation thread] How the index at `index_path` stands against the
// configured `rules` (nothing: none can be made), `refresh_seconds` (0: no age
// is too old), `now` in nanoseconds since the epoch.
IndexFreshness index_freshness(const std::string& index_path, const std::optional<name_index::IndexRules>& rules,
                               std::uint64_t refresh_seconds, std::int64_t now);

}  // namespace trovex::finding
