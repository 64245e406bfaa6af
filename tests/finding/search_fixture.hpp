// What the finding tests share: a tree made below a temporary directory and
// the index of it written as trovex index writes it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "name_index/index_file.hpp"
#include "name_index/index_walk.hpp"
#include "temporary_directory.hpp"

namespace trovex::finding::testing {

// Makes each path below `tree` (a directory for one ending in "/") and writes
// their index to `index_path`.
inline void write_index_of(const trovex::testing_support::TemporaryDirectory& tree,
                           const std::vector<std::string>& paths, const std::string& index_path) {
    for (const std::string& path : paths) {
        if (path.ends_with('/')) {
            tree.make_directory(path);
        } else {
            tree.write(path, "");
        }
    }
    const name_index::IndexRules rules{{tree.file("root")}, {}, false};
    const name_index::WalkResult walked = name_index::walk(rules, nullptr);
    if (const auto problem = name_index::replace_index_file(index_path, walked.contents))
        throw std::runtime_error(*problem);
}

}  // namespace trovex::finding::testing
