// Whether the found entries about to be shown still exist, looked at on a
// thread of their own so that a stalled file system holds up no query: the
// query waits until its deadline at most, and the thread, counted among the
// process's listing threads, ends when the look it is stuck in ends.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovex::finding {

// What is known of one entry's path.
struct EntryStatus {
    enum class Known { Unchecked, Gone, Present };
    Known known = Known::Unchecked;
    std::optional<struct stat> status;  // when present and readable: a link's target's when it has one
};

// [check thread] Looks at one path; may block as long as its file system does.
using PathLook = std::function<EntryStatus(const std::string& path)>;

// [check thread] The system's look: one lstat, and a stat for a link. Only an
// entry that is no longer there is gone: one that merely cannot be looked at
// is present, without status.
EntryStatus look_at_path(const std::string& path);

// [query thread] The status of each of `paths` (absolute), in turn, as far as
// `look` has told by `deadline`. A path that another thread is looking at is
// looked at again once that thread has left it: one stuck in a stalled file
// system stays unchecked. All do when no listing thread can be had.
std::vector<EntryStatus> check_entries(std::vector<std::string> paths, const PathLook& look,
                                       std::chrono::steady_clock::time_point deadline);

}  // namespace trovex::finding
