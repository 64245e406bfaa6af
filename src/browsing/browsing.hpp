// Browsing as the user types: the entries of the typed directory whose names
// begin with the typed fragment, with their icons and the paths they open.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/directory_reader.hpp"
#include "browsing/listing_cache.hpp"
#include "browsing/type_icons.hpp"
#include "thumbnails/thumbnails.hpp"

namespace trovex::browsing {

// How long a query waits for its directory's listing.
inline constexpr std::chrono::milliseconds LISTING_WAIT{50};

inline constexpr std::size_t DEFAULT_BROWSE_LIMIT = 30;

// One entry as a result.
struct BrowsedEntry {
    std::string title;        // the name, "/" after a directory's; U+FFFD for bytes that are not UTF-8
    std::string description;  // the entry's path with the directory as typed
    std::string icon;
    std::string path;         // the absolute path, byte for byte, to open as it is
};

class Browser {
public:
    // A file's icon is its thumbnail where `thumbnails` has one.
    Browser(std::size_t limit, std::shared_ptr<DirectoryReader> reader, const TypeIcons& icons,
            CacheBounds bounds = {}, std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails = nullptr);

    // [query thread] The entries that `typed`, the query after the prefix,
    // browses, at most the limit; none when it names no absolute path or the
    // directory cannot be listed by `deadline`.
    std::vector<BrowsedEntry> entries_for(std::string_view typed, std::chrono::steady_clock::time_point deadline);

    // [any thread]
    CacheFigures figures() const { return cache_.figures(); }

private:
    std::size_t limit_;
    const TypeIcons& icons_;
    std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails_;
    ListingCache cache_;
};

// [initialisation thread] A Browser on the system's directories and GIO, with
// the user's thumbnails when `with_thumbnails`.
std::unique_ptr<Browser> make_browser(std::size_t limit, bool with_thumbnails);

}  // namespace trovex::browsing
