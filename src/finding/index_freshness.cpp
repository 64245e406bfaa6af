/*
 * Judges the index by opening it, then comparing its rules, then its age; the first test that
 * fails gives the answer, so an old index made from other rules is reported as OtherRules.
 */
#include "finding/index_freshness.hpp"

#include <variant>

#include "name_index/index_file.hpp"
#include "name_index/index_lock.hpp"

namespace trovex::finding {

IndexFreshness index_freshness(const std::string& index_path, const std::optional<name_index::IndexRules>& rules,
                               std::uint64_t refresh_seconds, std::int64_t now) {
    using Kind = name_index::IndexOpenFailure::Kind;
    const auto opened = name_index::MappedIndex::open(index_path);
    if (const auto* failure = std::get_if<name_index::IndexOpenFailure>(&opened))
        return failure->kind == Kind::Missing ? IndexFreshness::Missing : IndexFreshness::Damaged;
    const auto& index = std::get<name_index::MappedIndex>(opened);
    if (rules && index.view().rules_section() != name_index::encoded_rules(*rules)) return IndexFreshness::OtherRules;
    const std::optional<std::int64_t> refreshed = name_index::last_refresh(index_path);
    // An index with no recorded refresh counts as old, unless 0 turns the age test off. With 3600
    // seconds, an age of exactly 3'600'000'000'000 nanoseconds is still current.
    if (refresh_seconds > 0 && (!refreshed || now - *refreshed > static_cast<std::int64_t>(refresh_seconds) * 1'000'000'000))
        return IndexFreshness::Old;
    return IndexFreshness::Current;
}

}  // namespace trovex::finding
