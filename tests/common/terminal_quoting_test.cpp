// The forms that only the opener utility's texts test does not already pin: the
// configuration check's notation strings and the launcher stand-in's display.
#include "common/terminal_quoting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace trovex {
namespace {

using namespace std::string_view_literals;

TEST(QuotedInNotation, EscapesAsciiControlsAndKeepsEveryOtherByte) {
    const struct {
        std::string_view text;
        std::string_view quoted;
    } cases[] = {
        {"", R"("")"},
        {":open", R"(":open")"},
        {"say \"hi\" \\", R"("say \"hi\" \\")"},
        {"\n\r\t\0"sv, R"("\n\r\t\0")"},
        {"\x01\x1b\x7f", R"("\u{1}\u{1b}\u{7f}")"},
        {"caf\xc3\xa9 \xc2\x85 it's", "\"caf\xc3\xa9 \xc2\x85 it's\""},  // a C1 control is no ASCII control
        {"\xff\xc3", "\"\xff\xc3\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        EXPECT_EQ(quoted_in_notation(test.text), test.quoted);
    }
}

TEST(QuotedKeepingBytes, EscapesAsciiControlsByByte) {
    const struct {
        std::string_view text;
        std::string_view quoted;
    } cases[] = {
        {"", R"("")"},
        {"say \"hi\" \\", R"("say \"hi\" \\")"},
        {"\n\0\x1b\x7f"sv, R"("\x0a\x00\x1b\x7f")"},
        {"caf\xc3\xa9 \xc2\x85 it's", "\"caf\xc3\xa9 \xc2\x85 it's\""},
        {"\xff\xed\xa0\x80", "\"\xff\xed\xa0\x80\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        EXPECT_EQ(quoted_keeping_bytes(test.text), test.quoted);
    }
}

}  // namespace
}  // namespace trovex
