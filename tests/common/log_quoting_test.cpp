/*
 * Checks the parts that write outside text into log lines, each of which appends its escaped form
 * to a string through append_to. The tests pass a table of inputs through text_of and compare the
 * whole result. The forms differ in the unit they escape by: QuotedText, QuotedLossy and
 * ControlsEscaped decode characters and fall back to single bytes where the text is not UTF-8,
 * while QuotedBytes looks at bytes alone. CommandLine puts several words on one line.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "common/log_quoting.hpp"

namespace trovex {
namespace {

using namespace std::string_view_literals;

// Works for any part with an append_to that takes a string. The string starts empty, so the result
// is exactly what the part wrote, quotes included.
template <class Part>
std::string text_of(const Part& part) {
    std::string out;
    part.append_to(out);
    return out;
}

TEST(QuotedText, EscapesByCharacter) {
    const struct {
        std::string_view text;
        std::string_view quoted;
    } cases[] = {
        {"", R"("")"},
        {":open ~/notes.pdf", R"(":open ~/notes.pdf")"},
        {"\a", R"("\u{7}")"},
        {"e\u0301", R"("e\u{301}")"},  // combining acute accent: Grapheme_Extend
        {"\u00a0", R"("\u{a0}")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},
        {"a\tb", R"("a\tb")"},
        {"l\xc3\xa9", "\"l\xc3\xa9\""},  // é is written unchanged
        {"it's", R"("it's")"},
        {"\0"sv, R"("\0")"},
        {"\n\r", R"("\n\r")"},
        {"\x7f", R"("\u{7f}")"},
        {"\u200b", R"("\u{200b}")"},  // Cf
        {"\u2028\u2029", R"("\u{2028}\u{2029}")"},
        {"\u3000", R"("\u{3000}")"},  // Zs other than the space
        {"\ue000", R"("\u{e000}")"},  // private use
        {"\u0378", R"("\u{378}")"},   // unassigned
        {"\U0010ffff", R"("\u{10ffff}")"},
        {"\u200d", R"("\u{200d}")"},  // zero-width joiner: Cf and Grapheme_Extend
        {"\U0001f600 \u65e5\u672c", "\"\U0001f600 \u65e5\u672c\""},
        {"f\xff", R"("f\xFF")"},  // not UTF-8
    };
    for (const auto& test : cases) {
        // PrintToString escapes unprintable bytes, so a failing row can be told from its trace
        // even when its text is a control character.
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        EXPECT_EQ(text_of(QuotedText{test.text}), test.quoted);
    }
}

// A malformed sequence is escaped byte by byte: E2 82 before an A gives \xE2\x82 and then the A
// itself. The literal is split before the A because a hexadecimal escape would otherwise take it
// in as another digit.
TEST(QuotedLossy, EscapesTheSingleQuoteAndEachByteThatIsNotUtf8) {
    const struct {
        std::string_view value;
        std::string_view quoted;
    } cases[] = {
        {"f\xff", R"("f\xFF")"},
        {"it's", R"("it\'s")"},
        {"\t\"\\\0"sv, R"("\t\"\\\0")"},
        {"\xc0\x80", R"("\xC0\x80")"},                  // overlong
        {"\xed\xa0\x80", R"("\xED\xA0\x80")"},          // surrogate
        {"\xf4\x90\x80\x80", R"("\xF4\x90\x80\x80")"},  // above U+10FFFF
        {"\xe2\x82" "A", R"("\xE2\x82A")"},              // cut short
        {"caf\xc3\xa9\u0301", "\"caf\xc3\xa9\\u{301}\""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.value)));
        EXPECT_EQ(text_of(QuotedLossy{test.value}), test.quoted);
    }
}

// The backslash stays as it is, so the output cannot be turned back with certainty: a newline and
// a typed backslash with an n look alike.
TEST(ControlsEscaped, EscapesOnlyControlCharactersAndAddsNoQuotes) {
    const struct {
        std::string_view text;
        std::string_view written;
    } cases[] = {
        {"", ""},
        {"/home/ana/notes.pdf", "/home/ana/notes.pdf"},
        {"say \"hi\" \\ it's", "say \"hi\" \\ it's"},
        {"caf\xc3\xa9 \u00a0\u0301\u200b\U0001f600", "caf\xc3\xa9 \u00a0\u0301\u200b\U0001f600"},
        {"\0\t\n\r"sv, R"(\0\t\n\r)"},
        {"\x1b[31m\x7f\xc2\x85", R"(\u{1b}[31m\u{7f}\u{85})"},
        {"f\xff", R"(f\xFF)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        EXPECT_EQ(text_of(ControlsEscaped{test.text}), test.written);
    }
}

// Here é becomes two escapes, \xc3\xa9, as both of its bytes lie outside ASCII. The digits are
// lower case and always two, so NUL is \x00 where QuotedText writes \0.
TEST(QuotedBytes, EscapesByByte) {
    const struct {
        std::string_view word;
        std::string_view quoted;
    } cases[] = {
        {"", R"("")"},
        {"/home/ana/notes.pdf", R"("/home/ana/notes.pdf")"},
        {"caf\xc3\xa9", R"("caf\xc3\xa9")"},
        {"\t\n\r", R"("\t\n\r")"},
        {"'\"\\", R"("\'\"\\")"},
        {"\0\x01\x1f\x7f"sv, R"("\x00\x01\x1f\x7f")"},
        {"~/a b", R"("~/a b")"},
        {"\xff", R"("\xff")"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.word)));
        EXPECT_EQ(text_of(QuotedBytes{test.word}), test.quoted);
    }
}

TEST(CommandLine, QuotesEachWordAndShowsAWordWithNulAsAPlaceholder) {
    const auto command = [](std::string_view argument) {
        const std::array<std::string_view, 3> words = {"trovex", "open", argument};
        return text_of(CommandLine{words});
    };
    EXPECT_EQ(command("/home/ana/notes.pdf"), R"("trovex" "open" "/home/ana/notes.pdf")");
    // An empty argument still shows as a pair of quotes, so the number of words stays visible.
    EXPECT_EQ(command(""), R"("trovex" "open" "")");
    EXPECT_EQ(command("caf\xc3\xa9"), R"("trovex" "open" "caf\xc3\xa9")");
    // The placeholder stands for the whole word; neither the a nor the b around the NUL is shown.
    EXPECT_EQ(command("a\0b"sv), R"("trovex" "open" "<string-with-nul>")");
}

}  // namespace
}  // namespace trovex
