// The text a thumbnail carries about the file it shows, read from the chunks of
// a PNG that come before its image data, and nothing after them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace trovex::thumbnails {

// The Thumb:: keys of a thumbnail's uncompressed text chunks, each as its
// first chunk gives it; views into the bytes read.
struct PngText {
    std::optional<std::string_view> uri;    // Thumb::URI
    std::optional<std::string_view> mtime;  // Thumb::MTime
    std::optional<std::string_view> size;   // Thumb::Size
};

struct PngTextReading {
    enum class State {
        Complete,    // every chunk before the first IDAT is read and sound
        Incomplete,  // the bytes end before the first IDAT's header
        Damaged,     // not a PNG, or a chunk before the first IDAT is unsound
    };
    State state = State::Damaged;
    PngText text;                      // when Complete
    std::uint64_t image_data_end = 0;  // when Complete: the offset just past the first IDAT chunk
};

// Reads `bytes`, the start of a file, as a PNG's signature and the chunks up to
// the header of its first IDAT: IHDR first, each chunk's length, type and CRC
// sound, no IEND before the image data, tEXt and uncompressed iTXt chunks well
// formed. Compressed text is passed over unread.
PngTextReading read_png_text(std::span<const unsigned char> bytes);

}  // namespace trovex::thumbnails
