/*
 * Checks the UTF-8 functions from single sequences up to whole texts. decode_first reports whether
 * a text starts with a well-formed sequence and how many bytes that start takes up, is_valid
 * judges a text as a whole, and append_code_point encodes in the other direction.
 * append_replacing_invalid shows the same division of malformed input as decode_first: each piece
 * becomes one U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/common.hpp"

namespace trovex::utf8 {
namespace {

using namespace std::string_view_literals;

// For malformed input the length is that of the longest start that could still have become a
// character, and at least 1. E2 82 before an A counts 2, as one more continuation byte was due,
// but E0 80 counts 1 because 80 cannot follow E0.
TEST(Utf8, DecodesWellFormedAndStopsAtTheMaximalSubpart) {
    struct Case {
        std::string_view bytes;
        bool well_formed;
        std::size_t length;
        char32_t code_point;  // when well formed
    };
    const Case cases[] = {
        {"A", true, 1, U'A'},
        {"\0"sv, true, 1, 0},
        {"\xc3\xa9", true, 2, U'é'},
        {"\xe2\x82\xac", true, 3, U'€'},
        {"\xf0\x9f\x98\x80", true, 4, 0x1F600},
        {"\xf4\x8f\xbf\xbf", true, 4, 0x10FFFF},
        {"\xed\x9f\xbf", true, 3, 0xD7FF},
        {"\xee\x80\x80", true, 3, 0xE000},
        {"\x80", false, 1, 0},            // a lone continuation byte
        {"\xc0\x80", false, 1, 0},        // overlong NUL
        {"\xc1\xbf", false, 1, 0},        // overlong
        {"\xe0\x80\x80", false, 1, 0},    // overlong three-byte form
        {"\xed\xa0\x80", false, 1, 0},    // a surrogate
        {"\xf0\x80\x80\x80", false, 1, 0},  // overlong four-byte form
        {"\xf4\x90\x80\x80", false, 1, 0},  // above U+10FFFF
        {"\xf5\x80", false, 1, 0},
        {"\xff", false, 1, 0},
        {"\xe2\x82", false, 2, 0},        // cut short at the end
        {"\xe2\x82" "A", false, 2, 0},    // cut short by an ASCII byte
        {"\xf0\x9f\x98", false, 3, 0},
        {"\xc3\xc3\xa9", false, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.bytes)));
        const Decoded decoded = decode_first(test.bytes);
        EXPECT_EQ(decoded.well_formed, test.well_formed);
        EXPECT_EQ(decoded.length, test.length);
        // For malformed rows the code point in the table is a mere filler and is not compared.
        if (test.well_formed) {
            EXPECT_EQ(decoded.code_point, test.code_point);
        }
    }
}

TEST(Utf8, ValidityOfWholeTexts) {
    EXPECT_TRUE(is_valid(""));
    EXPECT_TRUE(is_valid("café ~/x \xf0\x9f\x98\x80"));
    EXPECT_TRUE(is_valid("\0"sv));
    EXPECT_FALSE(is_valid("f\xff"));
    EXPECT_FALSE(is_valid("caf\xc3"));
    // ED B0 80 would encode U+DC00, a low surrogate.
    EXPECT_FALSE(is_valid("\xed\xb0\x80"));
}

TEST(Utf8, EncodesEveryLength) {
    std::string out;
    // The string is not cleared between the calls, so this also shows that each one appends: 1, 2,
    // 3, 4 and 4 bytes, 14 in all.
    for (const char32_t code_point : {U'A', U'é', U'€', char32_t{0x1F600}, char32_t{0x10FFFF}}) {
        append_code_point(out, code_point);
    }
    EXPECT_EQ(out, "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf");
}

// E2 82 is one cut sequence and gives one replacement, while F0 80 gives two: 80 cannot follow F0,
// so each byte is a piece by itself.
TEST(Utf8, ReplacesEachMaximalSubpartByOneReplacementCharacter) {
    const struct {
        std::string_view bytes;
        std::string_view replaced;
    } cases[] = {
        {"plain", "plain"},
        {"a\xe2\x82" "b", "a\xef\xbf\xbd" "b"},
        {"\xf0\x80", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& test : cases) {
        std::string out;
        append_replacing_invalid(out, test.bytes);
        EXPECT_EQ(out, test.replaced);
    }
}

}  // namespace
}  // namespace trovex::utf8
