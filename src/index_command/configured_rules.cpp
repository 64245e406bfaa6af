/*
 * Turns the configuration into the roots and rules of the index. A directory given on the command
 * line wins over the launcher's own; the file in it is loaded into a Config, and the Config is
 * turned into rules. A failure at either step comes back as one finished line that names the file.
 */
#include "index_command/configured_rules.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "common/common.hpp"
#include "common/terminal_quoting.hpp"
#include "config/config.hpp"

namespace trovex::index_command {
namespace {

// Only ENOENT counts as absence. A file that cannot be examined for another reason, or a dangling
// link, which lstat does not follow, goes on to load_config instead of giving way to the defaults.
bool no_file_at(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

ConfigurationProblem problem(const std::string& file, std::string_view text) {
    return {"trovex: index: " + printable(file) + ": " + std::string(text) + "\n"};
}

}  // namespace

std::variant<name_index::IndexRules, ConfigurationProblem> configured_rules(const std::optional<std::string>& config_dir) {
    const std::optional<std::string> directory =
        config_dir ? config_dir : launcher_configuration_directory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    Config config;
    std::string file = "the defaults";
    if (directory) {
        file = join_path(*directory, CONFIG_FILE_NAME);
        if (!no_file_at(file)) {
            auto loaded = load_config(*directory);
            if (const auto* error = std::get_if<ConfigError>(&loaded)) return problem(file, error->text());
            config = std::move(std::get<Config>(loaded));
        }
    }
    auto rules = name_index::rules_of(config);
    if (const auto* rules_problem = std::get_if<name_index::RulesProblem>(&rules))
        return problem(file, rules_problem->text);
    return std::get<name_index::IndexRules>(std::move(rules));
}

}  // namespace trovex::index_command
