// The roots and rules that the configuration names, as the walk uses them.
#include <algorithm>

#include "common/terminal_quoting.hpp"
#include "name_index/index_rules.hpp"
#include "selection/selection.hpp"

namespace trovex::name_index {
namespace {

// "/home/ana/" and "/home/ana" are one root.
std::string without_trailing_slashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // The last byte is never removed, so "/" stays "/" and an empty path stays empty.
    return std::string(path);
}

}  // namespace

// Stops at the first root that cannot be expanded or is not absolute, and returns only that
// problem, without the roots before it.
std::variant<IndexRules, RulesProblem> rules_of(const Config& config) {
    IndexRules rules;
    rules.hidden = config.find_hidden;
    rules.exclude = config.find_exclude;
    for (const std::string& written : config.find_roots) {
        const ExpansionResult expanded = expand_argument(written);
        if (!expanded.succeeded()) {
            std::string text = "find_roots: " + terminal_quoted(written) + ": ";
            expanded.error().append_to(text);
            return RulesProblem{std::move(text)};
        }
        if (!expanded.text().starts_with('/'))
            return RulesProblem{"find_roots: " + terminal_quoted(written) + " is not an absolute path once expanded (" +
                                terminal_quoted(expanded.text()) + ")"};
        // Trimmed before the comparison, which is of text alone: two different paths to one
        // directory stay two roots. Of equal roots the first keeps its place, and so the order of
        // the configuration is the order of the roots.
        std::string root = without_trailing_slashes(expanded.text());
        if (std::find(rules.roots.begin(), rules.roots.end(), root) == rules.roots.end())
            rules.roots.push_back(std::move(root));
    }
    return rules;
}

}  // namespace trovex::name_index
