/*
 * Walks a PNG chunk by chunk from its signature to the header of the first IDAT, gathering the
 * thumbnail's text on the way. A reading starts as Damaged, becomes Incomplete once the signature
 * agrees as far as it is seen, and ends as Complete at the IDAT. Running out of bytes leaves it
 * Incomplete, so a caller can try again with more of the file. The text found is views into the
 * caller's bytes, which must outlive the reading.
 */
#include "thumbnails/png_text.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace trovex::thumbnails {
namespace {

using State = PngTextReading::State;

constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t CHUNK_FRAME = 12;  // length, type, CRC
// PNG's own limit, 2^31 - 1. It also keeps `4 + length`, computed in 32 bits below, from wrapping
// round.
constexpr std::uint32_t LONGEST_CHUNK = 0x7FFFFFFF;
constexpr std::size_t HEADER_LENGTH = 13;
constexpr std::size_t LONGEST_KEYWORD = 79;

// The CRC-32 that PNG puts after each chunk's type and data.
constexpr std::array<std::uint32_t, 256> CRC_TABLE = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // One step for each bit of the byte, lowest first. For n = 128, seven shifts bring c to 1
        // and the eighth step gives 0xEDB88320, which is table[128].
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc_of(std::span<const unsigned char> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) c = CRC_TABLE[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Needs four readable bytes at `at`: 00 00 00 0D gives 13. Each is widened before its shift, so
// that a high first byte does not reach the sign bit of an int.
std::uint32_t big_endian(const unsigned char* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

bool is_chunk_type(const unsigned char* type) {
    for (int k = 0; k < 4; ++k)
        if (!((type[k] >= 'A' && type[k] <= 'Z') || (type[k] >= 'a' && type[k] <= 'z'))) return false;
    return true;
}

bool type_is(const unsigned char* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

std::string_view as_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Splits `data` at its first NUL: what comes before (the keyword when it is
// 1 to 79 bytes long), and what after; nothing without a NUL or with a bad keyword.
std::optional<std::pair<std::string_view, std::span<const unsigned char>>> keyword_and_rest(
    std::span<const unsigned char> data) {
    const auto* nul = static_cast<const unsigned char*>(std::memchr(data.data(), 0, data.size()));
    if (nul == nullptr) return std::nullopt;
    const std::size_t length = static_cast<std::size_t>(nul - data.data());
    if (length == 0 || length > LONGEST_KEYWORD) return std::nullopt;
    return std::pair{as_text(data.first(length)), data.subspan(length + 1)};
}

void keep(PngText& text, std::string_view keyword, std::string_view value) {
    std::optional<std::string_view>* field = keyword == "Thumb::URI"     ? &text.uri
                                           : keyword == "Thumb::MTime" ? &text.mtime
                                           : keyword == "Thumb::Size"  ? &text.size
                                                                        : nullptr;
    // A field already set is left alone, so the first chunk with a key wins over later ones.
    if (field != nullptr && !*field) *field = value;
}

// tEXt: keyword, NUL, text.
bool read_text_chunk(std::span<const unsigned char> data, PngText& text) {
    const auto split = keyword_and_rest(data);
    if (!split) return false;
    keep(text, split->first, as_text(split->second));
    return true;
}

// iTXt: keyword, NUL, compression flag and method, language tag, NUL,
// translated keyword, NUL, text; only uncompressed text is kept.
bool read_international_text_chunk(std::span<const unsigned char> data, PngText& text) {
    const auto split = keyword_and_rest(data);
    if (!split) return false;
    std::span<const unsigned char> rest = split->second;
    // The flag and the method take a byte each; a flag other than 0 or 1 makes the chunk
    // malformed.
    if (rest.size() < 2 || rest[0] > 1) return false;
    const bool compressed = rest[0] == 1;
    rest = rest.subspan(2);
    // Skips the language tag, then the translated keyword. Either may be empty: "en", NUL, NUL,
    // "text" becomes NUL, "text" and then "text".
    for (int field = 0; field < 2; ++field) {
        const auto* nul = static_cast<const unsigned char*>(std::memchr(rest.data(), 0, rest.size()));
        if (nul == nullptr) return false;
        rest = rest.subspan(static_cast<std::size_t>(nul - rest.data()) + 1);
    }
    // A compressed chunk still counts as well formed, though its text is not kept.
    if (!compressed) keep(text, split->first, as_text(rest));
    return true;
}

}  // namespace

PngTextReading read_png_text(std::span<const unsigned char> bytes) {
    PngTextReading reading;
    // Compares only the bytes there are: three bytes that match so far, or none at all, are
    // Incomplete, not Damaged.
    const std::size_t signature_seen = std::min(bytes.size(), sizeof SIGNATURE);
    if (signature_seen > 0 && std::memcmp(bytes.data(), SIGNATURE, signature_seen) != 0) return reading;
    reading.state = State::Incomplete;
    if (bytes.size() < sizeof SIGNATURE) return reading;

    for (std::size_t at = sizeof SIGNATURE;;) {
        // `at` never passes the end, as it moves on only after a whole chunk was found to fit, so
        // the subtraction cannot wrap below zero.
        if (bytes.size() - at < 8) return reading;
        const std::uint32_t length = big_endian(bytes.data() + at);
        const unsigned char* type = bytes.data() + at + 4;
        const bool first = at == sizeof SIGNATURE;
        // The `!=` refuses both a first chunk that is not IHDR and a second IHDR later on.
        if (length > LONGEST_CHUNK || !is_chunk_type(type) || first != type_is(type, "IHDR") ||
            (first && length != HEADER_LENGTH) || type_is(type, "IEND")) {
            reading.state = State::Damaged;
            return reading;
        }
        if (type_is(type, "IDAT")) {
            reading.state = State::Complete;
            // Taken from the header alone, so it may lie past the bytes given. With an IHDR of 25
            // bytes after the 8 of the signature, an IDAT of length 1000 starts at 33 and ends at
            // 33 + 12 + 1000 = 1045.
            reading.image_data_end = at + CHUNK_FRAME + length;
            return reading;
        }
        if (bytes.size() - at < CHUNK_FRAME + length) return reading;
        // The CRC covers the type and the data, but not the length before them.
        const std::span<const unsigned char> typed_data = bytes.subspan(at + 4, 4 + length);
        const std::span<const unsigned char> data = typed_data.subspan(4);
        bool sound = crc_of(typed_data) == big_endian(bytes.data() + at + 8 + length);
        if (sound && type_is(type, "tEXt")) sound = read_text_chunk(data, reading.text);
        if (sound && type_is(type, "iTXt")) sound = read_international_text_chunk(data, reading.text);
        if (!sound) {
            reading.state = State::Damaged;
            // Drops what earlier, sound chunks gave, so a damaged file yields no text.
            reading.text = {};
            return reading;
        }
        at += CHUNK_FRAME + length;
    }
}

}  // namespace trovex::thumbnails
