// The Finder of a configuration, and the refresh of the index that an
// initialisation starts when one is due.
#include <chrono>
#include <variant>

#include "common/log_quoting.hpp"
#include "finding/finding.hpp"
#include "finding/index_freshness.hpp"
#include "logging/logging.hpp"
#include "name_index/index_location.hpp"
#include "name_index/index_lock.hpp"
#include "name_index/index_status.hpp"
#include "selection/opener_run.hpp"
#include "selection/selection.hpp"

namespace trovex::finding {
namespace {

// Starts `trovex index --background` for the configuration in
// `config_directory`; it detaches at once, and its end is collected later.
void start_refresh(std::string_view config_directory) {
    const std::string_view arguments[] = {"index", "--background", "--config-dir", config_directory};
    const OpenerOutcome outcome = run_opener_program(arguments, std::chrono::milliseconds{0});
    if (const auto* failure = std::get_if<RunFailure>(&outcome))
        emit_event(LogLevel::Error, "Failed to start trovex index: ", *failure);
}

// Starts a refresh of the index at `index_path` when one is due and none is under way.
void refresh_when_due(const Config& config, std::string_view config_directory, const std::string& index_path) {
    auto rules = name_index::rules_of(config);
    std::optional<name_index::IndexRules> configured;
    if (auto* usable = std::get_if<name_index::IndexRules>(&rules)) {
        configured = std::move(*usable);
    } else {
        emit_event(LogLevel::Error, "Finding cannot refresh the index of names: ",
                   std::get<name_index::RulesProblem>(rules).text);
        return;
    }
    const IndexFreshness freshness =
        index_freshness(index_path, configured, config.find_refresh_seconds, name_index::wall_clock_nanoseconds());
    if (freshness == IndexFreshness::Current) return;
    if (freshness == IndexFreshness::Missing)
        emit_event(LogLevel::Info, "No index of names yet: the first one is being made in ", QuotedText{index_path});
    if (!name_index::refresh_under_way(index_path)) start_refresh(config_directory);
}

}  // namespace

std::unique_ptr<Finder> make_finder(const Config& config, std::string_view config_directory) {
    const std::optional<std::string> index_path = name_index::index_file_path();
    if (!index_path) {
        emit_event(LogLevel::Error, "Finding is off: neither XDG_CACHE_HOME nor HOME tells where the index of names is");
        return nullptr;
    }
    refresh_when_due(config, config_directory, *index_path);
    return std::make_unique<Finder>(config.browse_limit, *index_path, home_directory(), browsing::system_type_icons(),
                                    config.thumbnails ? thumbnails::make_thumbnail_icons() : nullptr);
}

}  // namespace trovex::finding
