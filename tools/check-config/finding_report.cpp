/*
 * Describes name finding as one piece of text. finding_report goes through the conditions in turn,
 * the setting, the index path and the rules, and returns at the first that fails; with all met it
 * lists the roots and lets index_state open the index file and describe it.
 */
#include "finding_report.hpp"

#include <variant>

#include "common/terminal_quoting.hpp"
#include "name_index/index_file.hpp"
#include "name_index/index_location.hpp"
#include "name_index/index_lock.hpp"
#include "name_index/index_rules.hpp"
#include "name_index/index_texts.hpp"

namespace trovex::check_config {
namespace {

using namespace name_index;

std::string index_state(const std::string& index_path, const IndexRules& rules, std::int64_t now) {
    using Kind = IndexOpenFailure::Kind;
    auto opened = MappedIndex::open(index_path);
    if (const auto* failure = std::get_if<IndexOpenFailure>(&opened)) {
        switch (failure->kind) {
            case Kind::Missing: return "none yet; the plugin's next start makes it";
            case Kind::Damaged: return "damaged: " + failure->reason + "; the plugin's next start makes it anew";
            case Kind::Unusable: return "cannot be read: " + printable(failure->reason);
        }
    }
    // The view belongs to the MappedIndex inside `opened`, which must stay alive while the view is
    // used.
    const IndexView& view = std::get<MappedIndex>(opened).view();
    std::string state = with_thousands(view.entry_count()) + (view.entry_count() == 1 ? " entry" : " entries");
    // Both times are in nanoseconds, so a difference of 90'500'000'000 becomes 90 whole seconds.
    if (const std::optional<std::int64_t> refreshed = last_refresh(index_path))
        state.append(", refreshed ").append(age_text((now - *refreshed) / 1'000'000'000));
    // Compares the rules stored in the index with the present ones in their encoded form, so any
    // difference in the encoding counts.
    if (view.rules_section() != encoded_rules(rules))
        state.append("; made from other roots or rules, the plugin's next start makes a new one");
    return state;
}

}  // namespace

std::string finding_report(const Config& config, std::int64_t now, std::optional<std::string_view> home) {
    if (!config.find) return "off";
    const std::optional<std::string> index_path = index_file_path();
    if (!index_path) return "on, but without an index: neither XDG_CACHE_HOME nor HOME tells where it goes";
    const auto rules = rules_of(config);
    if (const auto* problem = std::get_if<RulesProblem>(&rules))
        return "on, but no index can be made: " + printable(problem->text);
    std::string report = "on, roots ";
    for (const std::string& root : std::get<IndexRules>(rules).roots)
        report.append(report.ends_with(' ') ? "" : ", ").append(printable(home_form(root, home)));
    return report + ", index " + printable(home_form(*index_path, home)) + " (" +
           index_state(*index_path, std::get<IndexRules>(rules), now) + ")";
}

}  // namespace trovex::check_config
