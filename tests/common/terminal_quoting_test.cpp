// The forms in which the programs show outside texts: the opener utility's
// display and shell words, the configuration check's notation strings and the
// launcher stand-in's display.
#include "common/terminal_quoting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace trovex {
namespace {

using namespace std::string_view_literals;

TEST(TerminalQuoted, QuotesEveryByteVisibly) {
    EXPECT_EQ(terminal_quoted(""), "\"\"");
    EXPECT_EQ(terminal_quoted("/home/ana/Café \"x\" \\ y"), "\"/home/ana/Café \\\"x\\\" \\\\ y\"");
    EXPECT_EQ(terminal_quoted("a\tb\nc\rd\x01" "e\x7f" "f\xc2\x85g"), "\"a\\tb\\nc\\rd\\u{1}e\\u{7f}f\\u{85}g\"");
    EXPECT_EQ(terminal_quoted("\xff.txt \xc3 \xed\xa0\x80 \xc0\xaf"), "\"\\xff.txt \\xc3 \\xed\\xa0\\x80 \\xc0\\xaf\"");
    // A text with nothing to escape comes back bare; one newline is enough to have the whole of it
    // quoted.
    EXPECT_EQ(printable("Text Editor é"), "Text Editor é");
    EXPECT_EQ(printable("two\nlines"), "\"two\\nlines\"");
}

TEST(ShellWord, WritesWordsThatAShellReadsBack) {
    EXPECT_EQ(shell_word("/usr/bin/viewer"), "/usr/bin/viewer");
    EXPECT_EQ(shell_word("--icon=a,b@c%d+e"), "--icon=a,b@c%d+e");
    EXPECT_EQ(shell_word("/home/ana/Café"), "/home/ana/Café");
    EXPECT_EQ(shell_word(""), "''");
    // Nothing can be escaped inside single quotes, so the word is closed, an escaped quote is
    // written and the quoting opens again.
    EXPECT_EQ(shell_word("it's a file"), "'it'\\''s a file'");
    EXPECT_EQ(shell_word("$HOME *"), "'$HOME *'");
    // This word holds a stray byte and a newline, which take the $'...' form: there the shell
    // reads \xff and \x0a back as bytes, and \' as a quote.
    EXPECT_EQ(shell_word("\xff it's\n"), "$'\\xff it\\'s\\x0a'");
    EXPECT_EQ(shell_command({"viewer", "a b", "c"}), "viewer 'a b' c");
}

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

// Unlike quoted_in_notation, this form has no short escapes: a newline is \x0a and NUL is \x00,
// two digits for each control byte.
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
