// The chunks before the image data, as the thumbnail reader takes them: what it
// keeps of sound ones and which damage it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "png_fixture.hpp"
#include "thumbnails/png_text.hpp"

namespace trovex::thumbnails {
namespace {

using namespace thumbnails_testing;
using State = PngTextReading::State;

// The texts in the result are views into `bytes`, so the string must outlive any use of them. A
// temporary will do where the test looks only at the state or at image_data_end.
PngTextReading read(const std::string& bytes) {
    return read_png_text({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

// After the keyword and its NUL come the compression flag, the compression method, the language
// tag with its NUL, an empty translated keyword with its NUL, and the text. `compressed` is the
// byte 0 or 1, not a digit character.
std::string itxt_chunk(std::string_view key, char compressed, std::string_view value) {
    return png_chunk("iTXt", std::string(key) + '\0' + compressed + '\0' + "en" + '\0' + '\0' + std::string(value));
}

// Flipping one bit changes the byte whatever its value was, which writing a fixed value would not
// ensure.
std::string with_byte_changed(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

TEST(PngText, KeepsTheThumbnailTextsOfSoundChunks) {
    const std::string uri = text_chunk("Thumb::URI", "file:///a.png");
    // The zTXt case gives its length, 15, because its data holds NULs that would otherwise end the
    // string: 12 bytes of key, the NUL, the method byte and one byte of data.
    const struct {
        const char* what;
        std::string bytes;
        // nullopt means that no such text was kept; an empty string means that the key was there
        // with an empty value, as in the last case.
        std::optional<std::string> uri, mtime, size;
    } cases[] = {
        {"all three", thumbnail_png({{"Thumb::URI", "file:///a.png"}, {"Thumb::MTime", "1700000000.250000"},
                                     {"Thumb::Size", "42"}}),
         "file:///a.png", "1700000000.250000", "42"},
        {"other keys and chunks passed over",
         png_with(text_chunk("Software", "x") + png_chunk("pHYs", std::string(9, '\0')) + uri), "file:///a.png",
         std::nullopt, std::nullopt},
        {"the first of a key given twice", png_with(uri + text_chunk("Thumb::URI", "file:///b.png")),
         "file:///a.png", std::nullopt, std::nullopt},
        {"uncompressed international text", png_with(itxt_chunk("Thumb::URI", 0, "file:///%C3%A9.png")),
         "file:///%C3%A9.png", std::nullopt, std::nullopt},
        {"compressed text passed over",
         png_with(itxt_chunk("Thumb::URI", 1, "x\x9C") + png_chunk("zTXt", std::string("Thumb::MTime\0\0x", 15))),
         std::nullopt, std::nullopt, std::nullopt},
        {"an empty value", png_with(text_chunk("Thumb::Size", "")), std::nullopt, std::nullopt, ""},
    };
    for (const auto& test : cases) {
        const PngTextReading reading = read(test.bytes);
        ASSERT_EQ(reading.state, State::Complete) << test.what;
        EXPECT_EQ(reading.text.uri, test.uri) << test.what;
        EXPECT_EQ(reading.text.mtime, test.mtime) << test.what;
        EXPECT_EQ(reading.text.size, test.size) << test.what;
    }
}

TEST(PngText, EndsAtTheFirstImageDataAndSaysWhereItEnds) {
    const std::string before = std::string(PNG_SIGNATURE) + header_chunk() + text_chunk("Thumb::URI", "file:///a");
    // The chunk takes 4 + 4 + 100 + 4 = 112 bytes, of which the reader is given the first 8, its
    // length and type.
    const std::string image = png_chunk("IDAT", std::string(100, 'x'));
    // What follows the image data's header is not read: not even its own CRC.
    const PngTextReading reading = read(before + image.substr(0, 8));
    ASSERT_EQ(reading.state, State::Complete);
    // The end is worked out from the declared length and may lie beyond the bytes given: 65 bytes
    // come before the image data, so 73 are read and the end is at 177.
    EXPECT_EQ(reading.image_data_end, before.size() + image.size());
}

// Incomplete is for a sound beginning that more bytes could still complete; Damaged is for input
// that no further bytes can mend.
TEST(PngText, RefusesDamageAndWaitsForWhatIsCut) {
    const std::string header = std::string(PNG_SIGNATURE) + header_chunk();
    const std::string sound = thumbnail_png({{"Thumb::URI", "file:///a.png"}, {"Thumb::MTime", "1"}});
    // Skips the length and type, 8 bytes, and the data, 10 of key, the NUL and 13 of value, to
    // reach the first CRC byte: 33 + 8 + 24 = 65.
    const std::size_t first_text_crc = header.size() + 8 + std::string("Thumb::URI\0file:///a.png", 24).size();
    // The other offsets work the same way. header.size() + 12 is the fifth data byte, the "b" of
    // "Thumb", and PNG_SIGNATURE.size() + 21 passes 8 bytes of length and type and 13 of data to
    // reach the header's CRC. The chunk of 0x80000000 bytes is refused for its length alone, one
    // above the greatest allowed, although its data is absent too.
    const struct {
        const char* what;
        std::string bytes;
        State state;
    } cases[] = {
        {"nothing", "", State::Incomplete},
        {"part of the signature", std::string(PNG_SIGNATURE.substr(0, 5)), State::Incomplete},
        {"cut inside a text chunk", sound.substr(0, header.size() + 20), State::Incomplete},
        {"cut before a chunk's type", sound.substr(0, header.size() + 6), State::Incomplete},
        {"not a PNG", "GIF89a" + sound.substr(6), State::Damaged},
        {"a JPEG", "\xFF\xD8\xFF\xE0" + std::string(60, '\0'), State::Damaged},
        {"a text chunk's CRC wrong", with_byte_changed(sound, first_text_crc), State::Damaged},
        {"a text chunk's data changed", with_byte_changed(sound, header.size() + 12), State::Damaged},
        {"the header's CRC wrong", with_byte_changed(sound, PNG_SIGNATURE.size() + 21), State::Damaged},
        {"no header first", std::string(PNG_SIGNATURE) + text_chunk("Thumb::URI", "x") + image_chunks(),
         State::Damaged},
        {"a header of the wrong length",
         std::string(PNG_SIGNATURE) + png_chunk("IHDR", std::string(12, '\0')) + image_chunks(), State::Damaged},
        {"the end before any image data", header + png_chunk("IEND", ""), State::Damaged},
        {"a text without its NUL", header + png_chunk("tEXt", "Thumb::URI") + image_chunks(), State::Damaged},
        {"a text with an empty keyword", header + text_chunk("", "x") + image_chunks(), State::Damaged},
        {"a keyword of 80 bytes", header + text_chunk(std::string(80, 'k'), "x") + image_chunks(), State::Damaged},
        {"an international text cut short", header + png_chunk("iTXt", std::string("Thumb::URI\0\0\0en", 15)),
         State::Damaged},
        {"a chunk type with a digit", header + png_chunk("tE5t", "a\0b") + image_chunks(), State::Damaged},
        {"a chunk longer than PNG allows", header + big_endian(0x80000000u) + "tEXt", State::Damaged},
    };
    for (const auto& test : cases) EXPECT_EQ(read(test.bytes).state, test.state) << test.what;
}

}  // namespace
}  // namespace trovex::thumbnails
