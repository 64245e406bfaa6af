// Finding by name as the user types: the entries of the index of names whose
// paths below their roots hold every typed word, ranked, shown and opened as
// browsed entries are.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/browsing.hpp"
#include "config/config.hpp"
#include "finding/current_index.hpp"
#include "finding/entry_checks.hpp"
#include "thumbnails/thumbnails.hpp"

namespace trovex::finding {

class Finder {
public:
    // Finds at most `limit` entries in the index at `index_path`, shows paths
    // below `home` as "~/..."; a file's icon is its thumbnail where `thumbnails`
    // has one. Whether an entry is still there, `look` tells.
    Finder(std::size_t limit, std::string index_path, std::optional<std::string> home,
           const browsing::TypeIcons& icons, std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails = nullptr,
           PathLook look = look_at_path);

    // [query thread] The entries found for `typed`, the query after the prefix:
    // none when, trimmed and expanded as a selection is, it is an absolute path
    // or an address, or when no index can be used. The search ends at
    // `deadline`, and so does the look at the entries found: one that no
    // longer exists, or that could not be looked at by then, is left out.
    std::vector<browsing::BrowsedEntry> entries_for(std::string_view typed,
                                                    std::chrono::steady_clock::time_point deadline);

private:
    std::optional<browsing::BrowsedEntry> shown_entry(const name_index::IndexView& view, std::uint32_t entry,
                                                      std::string path, const std::optional<struct stat>& status,
                                                      std::chrono::steady_clock::time_point deadline) const;

    std::size_t limit_;
    std::optional<std::string> home_;
    const browsing::TypeIcons& icons_;
    std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails_;
    PathLook look_;
    std::shared_ptr<CurrentIndex> index_;  // shared with the thread that maps it ahead
};

// Whether `text` is what finding looks for: not an absolute path, and not an
// address (a scheme and a colon).
bool is_found_by_name(std::string_view text);

// [initialisation thread] The Finder of `config`, read from `config_directory`;
// starts a refresh of the index when it is due. Nothing, logged, when no index
// can be placed.
std::unique_ptr<Finder> make_finder(const Config& config, std::string_view config_directory);

}  // namespace trovex::finding
