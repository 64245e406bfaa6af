// The icons of the files looked up lately, each for the state of its file
// when it was looked up, the least lately used forgotten past a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "thumbnails/thumbnail_files.hpp"

namespace trovex::thumbnails {

// What tells one state of a file from another.
struct FileStamp {
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;
    std::uint64_t size = 0;

    bool operator==(const FileStamp&) const = default;
};

struct RememberedIcon {
    FileStamp file;
    std::optional<std::string> thumbnail;  // the path of its valid thumbnail
    FoldersStamp folders;                  // without a thumbnail: the cache's folders as they were before the look-up
    bool decided = false;                  // whether to ask a thumbnailer for it has been decided
};

class RememberedIcons {
public:
    explicit RememberedIcons(std::size_t capacity) : capacity_(capacity) {}
    RememberedIcons(const RememberedIcons&) = delete;
    RememberedIcons& operator=(const RememberedIcons&) = delete;

    // The icon remembered for `path`, now the most lately used; nothing when none is.
    const RememberedIcon* find(std::string_view path);

    // Remembers `icon` for `path`, in place of what was, forgetting the least lately used past the capacity.
    void remember(std::string_view path, RememberedIcon icon);

    std::size_t size() const { return order_.size(); }

private:
    using Entry = std::pair<std::string, RememberedIcon>;

    std::size_t capacity_;
    std::list<Entry> order_;  // the most lately used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> by_path_;  // keys view the entries' paths
};

}  // namespace trovex::thumbnails
