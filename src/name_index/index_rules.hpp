// What an index is made from: its roots and the rules of the walk, and their
// form in the file, so that an index made from other ones is told apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/config.hpp"

namespace trovex::name_index {

struct IndexRules {
    std::vector<std::string> roots;    // absolute paths, without a trailing "/" (but "/" itself)
    std::vector<std::string> exclude;  // directory names never entered, nor indexed
    bool hidden = false;               // names beginning with "." below a root are indexed

    bool operator==(const IndexRules&) const = default;
};

// The rules section of the file for `rules`.
std::string encoded_rules(const IndexRules& rules);

// The rules that a rules section holds; nothing when it is damaged.
std::optional<IndexRules> decoded_rules(std::string_view section);

// Why the configuration's roots and rules cannot be used.
struct RulesProblem {
    std::string text;  // e.g. "find_roots: \"$NOPE/x\": error looking key 'NOPE' up: ..."
};

// [main thread] The rules of `config`: each root expanded as a selection is
// and made absolute-looking; a root that does not expand to an absolute path is
// a problem. Repeated roots are taken once.
std::variant<IndexRules, RulesProblem> rules_of(const Config& config);

}  // namespace trovex::name_index
