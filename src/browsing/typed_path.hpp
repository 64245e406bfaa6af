// What a typed text asks to browse: the directory, the start of the names, and
// the directory as the user wrote it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trovex::browsing {

struct BrowseTarget {
    std::string directory;        // absolute, expanded, ending in "/"
    std::string fragment;         // what the names begin with
    std::string typed_directory;  // the directory as typed (with its "~" or "$VAR"), ending in "/"
};

// [query thread] The target of `typed`, the query after the prefix: trimmed and
// expanded as a selection is; nothing unless that gives an absolute path.
std::optional<BrowseTarget> browse_target(std::string_view typed);

}  // namespace trovex::browsing
