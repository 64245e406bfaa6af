// PNG files as thumbnailers write them, made by the tests with zlib: one small
// red picture with the text chunks a test asks for.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovex::thumbnails_testing {

inline constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1A\n";

inline std::string big_endian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// One chunk: length, type, data and the CRC of type and data.
inline std::string png_chunk(std::string_view type, std::string_view data) {
    const std::string typed = std::string(type) + std::string(data);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    return big_endian(static_cast<std::uint32_t>(data.size())) + typed + big_endian(crc);
}

inline std::string text_chunk(std::string_view key, std::string_view value) {
    return png_chunk("tEXt", std::string(key) + '\0' + std::string(value));
}

// The header of a 4 by 4 picture, 8-bit RGB.
inline std::string header_chunk() {
    return png_chunk("IHDR", big_endian(4) + big_endian(4) + std::string("\x08\x02\x00\x00\x00", 5));
}

inline std::string image_chunks() {
    std::string rows;
    for (int row = 0; row < 4; ++row) rows += std::string(1, '\0') + std::string(12, '\x7F');
    std::string packed(compressBound(static_cast<uLong>(rows.size())), '\0');
    uLongf packed_size = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packed_size);
    return png_chunk("IDAT", packed) + png_chunk("IEND", "");
}

// A whole PNG with `chunks` between its header and its image.
inline std::string png_with(const std::string& chunks) {
    return std::string(PNG_SIGNATURE) + header_chunk() + chunks + image_chunks();
}

// A thumbnail with these Thumb:: texts, each given as key and value.
inline std::string thumbnail_png(const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string chunks;
    for (const auto& [key, value] : texts) chunks += text_chunk(key, value);
    return png_with(chunks);
}

}  // namespace trovex::thumbnails_testing
