// The first pass of a refresh: which directories of the previous index are as
// it recorded them, with one statx each and nothing read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "name_index/index_contents.hpp"
#include "name_index/index_view.hpp"

namespace trovex::name_index {

struct PreviousCheck {
    // For each directory of the previous index, whether it is as recorded (1)
    // or not (0): a listed directory whose stamp is the recorded one, which
    // vouched for its listing; a mount point with the same stamp; a directory
    // that still may not be read; a root that is still missing.
    std::vector<std::uint8_t> unchanged;
    bool all_unchanged = true;
    // For each directory, its first subdirectory; the next one's is where its
    // subdirectories end, and one more holds the last one's end.
    std::vector<std::uint32_t> first_subdirectory;
};

// [main thread] Checks each directory of `previous`, the stamps on `threads`
// threads; nothing when `previous` is damaged. The names it has passed go to
// `pages_done`.
std::optional<PreviousCheck> check_previous(const IndexView& previous, const PagesDone& pages_done, unsigned threads);

// Hands the names of an index that are read in their order to `pages_done`
// once they lie a few megabytes behind, so that a walk keeps few of them.
class NamesBehind {
public:
    NamesBehind(const IndexView* view, const PagesDone& pages_done) : view_(view), pages_done_(pages_done) {}

    // Names before `offset` in names() are read no more, or seldom.
    void passed(std::uint64_t offset) {
        if (view_ == nullptr || !pages_done_ || offset < done_ + STEP) return;
        pages_done_(view_->names_offset() + done_, view_->names_offset() + offset);
        done_ = offset;
    }

private:
    static constexpr std::uint64_t STEP = 4 * 1024 * 1024;
    const IndexView* view_;
    const PagesDone& pages_done_;
    std::uint64_t done_ = 0;
};

}  // namespace trovex::name_index
