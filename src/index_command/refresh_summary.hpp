// The line with which a refresh ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "name_index/index_walk.hpp"

namespace trovex::index_command {

struct RefreshFacts {
    name_index::WalkCounts counts;
    std::uint64_t entries = 0;
    std::uint64_t directories = 0;
    double seconds = 0;
    std::string shown_path;          // the index, in the user's "~/" form
    std::uint64_t size = 0;          // of the index file
    bool rewritten = true;           // false: nothing changed, the file was left as it was
    std::vector<std::string> missing_roots;  // shown as the user reads them
    std::string previous_damage;     // why the previous index was not used, or empty
};

// "indexed 1,000,000 entries in 96,913 directories (1,204 read, 95,709
// unchanged) in 0.31 s: ~/.cache/trovex/index, 27.6 MB", then what was
// skipped or left out, with a line feed.
std::string refresh_summary(const RefreshFacts& facts);

}  // namespace trovex::index_command
