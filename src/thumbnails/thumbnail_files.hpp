// The thumbnail cache on disk, read without ever waiting on it: a candidate
// thumbnail's validity, the failures recorded for a file, and the state of the
// folders where new thumbnails appear.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "thumbnails/thumbnail_validity.hpp"

namespace trovex::thumbnails {

// The cache's folders of thumbnails, smallest first: 128, 256, 512 and 1024 pixels.
inline constexpr std::array<std::string_view, 4> THUMBNAIL_SIZES = {"normal", "large", "x-large", "xx-large"};

// The most of a thumbnail that is read: its signature and chunks before the image data.
inline constexpr std::size_t THUMBNAIL_READ_LIMIT = 64 * 1024;

// [query thread] Whether the file at `thumbnail` is a sound PNG whose text
// describes the file at `uri` with `facts`, reading at most
// THUMBNAIL_READ_LIMIT bytes of it. Anything but a regular file is refused at
// once, as is a PNG that ends before its first image data does.
bool is_valid_thumbnail(const std::string& thumbnail, std::string_view uri, const FileFacts& facts);

// [query thread] Whether a thumbnailer recorded that it failed on the file
// whose thumbnail is called `file_name`: fail/<thumbnailer>/<file_name> below `folder`.
bool failure_recorded(const std::string& folder, std::string_view file_name);

// When each folder of THUMBNAIL_SIZES below the cache folder last changed;
// zero for a folder that is not there.
struct FoldersStamp {
    std::array<std::int64_t, THUMBNAIL_SIZES.size() * 2> times{};  // seconds and nanoseconds, per folder

    bool operator==(const FoldersStamp&) const = default;
};

// [query thread]
FoldersStamp folders_stamp(const std::string& folder);

}  // namespace trovex::thumbnails
