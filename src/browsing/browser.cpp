/*
 * Turns a typed path into result entries: the path is split into directory and fragment, the cache
 * supplies the directory's listing, the listing picks matching indices, and each index becomes an
 * entry, with one deadline bounding both the listing and the thumbnails.
 */
#include "browsing/browsing.hpp"
#include "browsing/typed_path.hpp"
#include "common/common.hpp"

namespace trovex::browsing {

// `icons` is kept by reference, so it must outlive the Browser.
Browser::Browser(std::size_t limit, std::shared_ptr<DirectoryReader> reader, const TypeIcons& icons,
                 CacheBounds bounds, std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails)
    : limit_(limit), icons_(icons), thumbnails_(std::move(thumbnails)), cache_(std::move(reader), bounds) {}

std::vector<BrowsedEntry> Browser::entries_for(std::string_view typed, std::chrono::steady_clock::time_point deadline) {
    std::vector<BrowsedEntry> entries;
    const std::optional<BrowseTarget> target = browse_target(typed);
    if (!target) return entries;
    const std::shared_ptr<const Listing> listing = cache_.listing_of(target->directory, deadline);
    if (!listing) return entries;
    // Selection does not wait for this: until the search is made, select passes over every entry
    // instead.
    make_search_in_background(listing);
    const std::vector<std::uint32_t> chosen = listing->select(target->fragment, limit_);
    entries.reserve(chosen.size());
    for (const std::uint32_t index : chosen) {
        const std::string_view name = listing->name(index);
        BrowsedEntry entry;
        utf8::append_replacing_invalid(entry.title, name);
        if (listing->is_directory(index)) entry.title.push_back('/');
        // Built after the slash is added: typed directory "~/" and directory "src" give "~/src/",
        // while the path ends without a slash.
        entry.description = target->typed_directory + entry.title;
        entry.icon = listing->icon(index, icons_);
        entry.path = target->directory;
        // Appends the raw name, not the title, whose replaced bytes would no longer open the file;
        // no separator is added, so the directory must end in "/".
        entry.path.append(name);
        // Checked anew for each entry: once the deadline passes, the remaining files keep their
        // type icons.
        if (thumbnails_ && !listing->is_directory(index) && std::chrono::steady_clock::now() < deadline) {
            if (std::optional<std::string> thumbnail = thumbnails::icon_of_file(*thumbnails_, entry.path))
                entry.icon = std::move(*thumbnail);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::unique_ptr<Browser> make_browser(std::size_t limit, bool with_thumbnails) {
    return std::make_unique<Browser>(limit, system_directory_reader(), system_type_icons(), CacheBounds{},
                                     with_thumbnails ? thumbnails::make_thumbnail_icons() : nullptr);
}

}  // namespace trovex::browsing
