// The first pass of a refresh: which directories of the previous index are as
// it recorded them, with one statx each and nothing read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "name_index/index_view.hpp"

namespace trovex::name_index {

struct PreviousCheck {
    // For each directory of the previous index, whether it is as recorded: a
    // listed directory whose stamp is the recorded one, which vouched for its
    // listing; a mount point with the same stamp; a directory that still may
    // not be read; a root that is still missing.
    std::vector<bool> unchanged;
    bool all_unchanged = true;
};

// [main thread] Checks each directory of `previous`; nothing when `previous` is
// damaged.
std::optional<PreviousCheck> check_previous(const IndexView& previous);

}  // namespace trovex::name_index
