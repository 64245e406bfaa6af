// The floors a walk of a tree cannot go below: reading every directory once
// with getdents64, and one statx of every directory, each on one thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trovex::name_index_bench {

// Reads every directory below `root` (links not followed) with openat and
// getdents64; gives the number of entries.
std::uint64_t getdents_walk(const std::string& root);

// The paths of every directory below `root`, `root` included.
std::vector<std::string> directory_paths(const std::string& root);

// One statx of each path; gives how many were directories.
std::uint64_t statx_each(const std::vector<std::string>& paths);

}  // namespace trovex::name_index_bench
