// The walk that makes an index: each root on its own file system, reading only
// the directories whose stamp changed since the previous index.
#pragma once

#include <cstdint>
#include <functional>

#include "name_index/index_contents.hpp"
#include "name_index/index_rules.hpp"
#include "name_index/index_view.hpp"

namespace trovex::name_index {

struct WalkCounts {
    std::uint32_t read = 0;        // directories looked at again: read, or found unreadable, gone or a mount point
    std::uint32_t unchanged = 0;   // directories whose entries were kept from the previous index
    std::uint32_t unreadable = 0;  // directories that may not be read
    std::uint32_t mount_points = 0;
    std::uint32_t missing_roots = 0;
    std::uint32_t left_out = 0;    // entries and directories left out past a bound
};

struct WalkResult {
    IndexContents contents;
    WalkCounts counts;
    bool previous_damaged = false;  // the previous index was damaged and nothing of it was used
    // Every directory is as the previous index recorded it: nothing was made,
    // `contents` is empty and the previous index stays as it is.
    bool previous_current = false;
};

// Called after each directory with the contents made so far.
using WalkProgress = std::function<void(const IndexContents&)>;

struct WalkSettings {
    WalkProgress progress;  // when given
    PagesDone pages_done;   // told the parts of the previous index's file read for the last time, when given
    unsigned threads = 1;   // how many threads check the stamps of the previous index's directories
};

// [main thread] Walks the roots of `rules`. With a `previous` index made from
// the same rules, a directory whose stamp is the one recorded there, and that
// was settled when it was read, keeps its entries unread; when every directory
// is so, the walk ends after that check.
WalkResult walk(const IndexRules& rules, const IndexView* previous, const WalkSettings& settings = {});

}  // namespace trovex::name_index
