// Which byte sequences count as UTF-8, as the configuration file must hold it.
#include "common/common.hpp"

#include <gtest/gtest.h>

#include <string>

namespace trovex::utf8 {
namespace {

// Most of these texts sit on a boundary: DF BF is U+07FF, the last character of two bytes, E0 A0
// 80 is U+0800, the first of three, and ED 9F BF and EE 80 80 lie on either side of the
// surrogates.
TEST(Utf8Validation, AcceptsShortestFormsOfScalarValues) {
    for (const std::string_view text :
         {"", "plain ASCII\n", "\xC3\xA9", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
          "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "a\xF0\x9F\x98\x80z"}) {
        EXPECT_TRUE(is_valid(text)) << ::testing::PrintToString(std::string(text));
    }
}

// Several rows are the nearest neighbours of accepted ones: E0 9F BF comes just before E0 A0 80,
// and F4 90 80 80 just after F4 8F BF BF.
TEST(Utf8Validation, RejectsEverythingElse) {
    for (const std::string_view text : {
             "\x80",      // a continuation byte alone
             "\xC3",      // a sequence cut short
             "\xE0\xA0",  // likewise, three bytes long
             "\xC0\x80",  // overlong forms
             "\xC1\xBF",
             "\xE0\x9F\xBF",
             "\xF0\x8F\xBF\xBF",
             "\xED\xA0\x80",      // a surrogate half
             "\xF4\x90\x80\x80",  // above U+10FFFF
             "\xF5\x80\x80\x80",
             "\xFF",
             "\xC3\x41",
             "ok\xE9",
         }) {
        EXPECT_FALSE(is_valid(text)) << ::testing::PrintToString(std::string(text));
    }
}

TEST(Utf8Encoding, WritesTheShortestForm) {
    // The codes lie on both sides of each change of length, such as 0x7FF and 0x800. The row for
    // zero gives its length, as a view made from the literal alone would be empty.
    const struct {
        char32_t code;
        std::string_view bytes;
    } cases[] = {{0x0, std::string_view("\0", 1)},
                 {0x7F, "\x7F"},
                 {0x80, "\xC2\x80"},
                 {0xE9, "\xC3\xA9"},
                 {0x7FF, "\xDF\xBF"},
                 {0x800, "\xE0\xA0\x80"},
                 {0xFFFF, "\xEF\xBF\xBF"},
                 {0x10000, "\xF0\x90\x80\x80"},
                 {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const auto& [code, bytes] : cases) {
        std::string out;
        append_code_point(out, code);
        EXPECT_EQ(out, bytes) << static_cast<unsigned>(code);
    }
}

}  // namespace
}  // namespace trovex::utf8
