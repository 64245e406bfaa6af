#include <gtest/gtest.h>

#include <string_view>

#include "selection/trimming.hpp"

namespace trovex {
namespace {

TEST(TrimWhiteSpace, RemovesWhiteSpaceCharactersAtBothEndsOnly) {
    const struct {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {
        {" ~/notes.pdf", "~/notes.pdf"},
        {"\tx\t", "x"},
        {"\nx\r\n", "x"},
        {"\v\f x", "x"},
        {"\u00a0x\u00a0", "x"},              // no-break space
        {"\u3000x\u3000", "x"},              // ideographic space
        {"\u0085\u1680\u2000\u200ax", "x"},  // next line, ogham space mark, en quad, hair space
        {"x\u2028\u2029\u202f\u205f", "x"},  // line and paragraph separators, narrow and math spaces
        {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is no White_Space
        {"\u180ex", "\u180ex"},              // nor is the Mongolian vowel separator, since Unicode 6.3
        {"  a  b\tc  ", "a  b\tc"},
        {"", ""},
        {" \t\u3000\n", ""},
        {"\xff ", "\xff"},  // a byte that is not UTF-8 is kept
        {" caf\xc3\xa9 ", "caf\xc3\xa9"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        const std::string_view trimmed = trim_white_space(test.text);
        EXPECT_EQ(trimmed, test.trimmed);
        EXPECT_GE(trimmed.data(), test.text.data());
        EXPECT_LE(trimmed.data() + trimmed.size(), test.text.data() + test.text.size());
    }
}

}  // namespace
}  // namespace trovex
