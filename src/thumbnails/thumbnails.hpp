// Thumbnails as icons: for a regular file, the path of the picture that the
// desktop's thumbnailer made of it, where the user's thumbnail cache holds a
// valid one, and a request to a thumbnailer service where it holds none.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "thumbnails/remembered_icons.hpp"

namespace trovex::thumbnails {

class GlibNames;
class ThumbnailRequests;

// How many files' icons are remembered.
inline constexpr std::size_t REMEMBERED_FILES = 256;

class ThumbnailIcons {
public:
    // [initialisation thread] The thumbnails of the cache `folder` (the
    // ".../thumbnails" folder), found by the names `names` gives; missing ones
    // are asked of `requests`, when given.
    ThumbnailIcons(std::string folder, const GlibNames& names, std::shared_ptr<ThumbnailRequests> requests,
                   std::size_t remembered = REMEMBERED_FILES);

    // [query thread] The icon of the regular file at `path`, absolute, as
    // `status` describes it: the path of its valid thumbnail, the smallest
    // first; nothing when it has none, and then, once for each state of the
    // file, a thumbnail is asked for when it is an image or a document and no
    // thumbnailer recorded a failure on it. A file asked about before in the
    // same state costs no file system work, unless it had no thumbnail and the
    // cache's folders have changed since.
    std::optional<std::string> icon_for(const std::string& path, const struct stat& status);

    // [any thread] How many files' icons are remembered now.
    std::size_t remembered() const;

private:
    RememberedIcon look_up(const std::string& path, const struct stat& status, const FoldersStamp& folders,
                           bool decided) const;
    // [lock held] The folders' stamp, read again when older than a moment.
    const FoldersStamp& folders_now();

    std::string folder_;
    const GlibNames& names_;
    std::shared_ptr<ThumbnailRequests> requests_;

    mutable std::mutex lock_;
    RememberedIcons remembered_;
    FoldersStamp folders_;
    std::chrono::steady_clock::time_point folders_read_at_{};
};

// [query thread] The icon of the file at `path` when it is, or links to, a
// regular file: its `icon_for`; nothing for anything else.
std::optional<std::string> icon_of_file(ThumbnailIcons& thumbnails, const std::string& path);

// [initialisation thread] The thumbnails of the user's cache, asking the
// session bus's thumbnailer for missing ones; nothing when GLib cannot be
// loaded, which is logged once.
std::unique_ptr<ThumbnailIcons> make_thumbnail_icons();

}  // namespace trovex::thumbnails
