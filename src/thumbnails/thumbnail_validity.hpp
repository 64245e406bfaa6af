// Whether a thumbnail still shows its file: the file it names, as the file is now.
#pragma once

#include <cstdint>
#include <string_view>

#include "thumbnails/png_text.hpp"

namespace trovex::thumbnails {

// What of a file its thumbnail must agree with.
struct FileFacts {
    std::int64_t modified_seconds = 0;
    std::uint64_t size = 0;
};

// Whether `text` describes the file at `uri` with `facts`: its Thumb::URI is
// `uri`, its Thumb::MTime, an integer or a fraction such as
// "1700000000.250000", has the file's modification time as its whole seconds,
// and its Thumb::Size, when there, is the file's size.
bool describes(const PngText& text, std::string_view uri, const FileFacts& facts);

}  // namespace trovex::thumbnails
