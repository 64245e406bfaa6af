// The recently used files as results: the newest of the desktop's list, or those
// whose names hold the typed words, with their icons and the paths they open.
// The list is read and parsed on a thread of its own, never on a query's.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/browsing.hpp"
#include "browsing/type_icons.hpp"
#include "recent/recent_list.hpp"
#include "thumbnails/thumbnails.hpp"

namespace trovex::recent {

class RecentFiles {
public:
    // The list at `list_path`, parsed by `parse`; descriptions show paths below
    // `home` in the "~/" form. A file's icon is its thumbnail where `thumbnails` has one.
    RecentFiles(std::string list_path, ListParser parse, std::size_t limit, const browsing::TypeIcons& icons,
                std::optional<std::string> home, std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails = nullptr);
    // Lets the list's thread go; it is not waited for.
    ~RecentFiles();
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    // [query thread] The recent files that `typed`, the query after the prefix,
    // asks for, newest first, at most the limit, each still there; none when it
    // names a path to browse, or when the list's thread has not answered by
    // `deadline` (while it parses a new version of the list, say).
    std::vector<browsing::BrowsedEntry> entries_for(std::string_view typed,
                                                    std::chrono::steady_clock::time_point deadline);

    // [any thread] How many times the list has been read so far.
    std::size_t readings() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// [initialisation thread] The desktop's list through the system's GLib, with
// the files' thumbnails as icons when `with_thumbnails`; nothing, and one log
// line in the process, when GLib cannot be loaded.
std::unique_ptr<RecentFiles> make_recent_files(std::size_t limit, bool with_thumbnails);

}  // namespace trovex::recent
