/*
 * Fixes the exact text that the log's quoted forms and error texts append. The tables pair an
 * input with its whole output, surrounding quotes included, and text_of collects what append_to
 * writes. QuotedText and QuotedLossy work on characters, and fall back to single bytes where the
 * input is not UTF-8, while QuotedBytes works on bytes throughout. A change to one form's escapes
 * therefore need not hold for the others.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "common/common.hpp"
#include "logging/logging.hpp"
#include "selection/opener_run.hpp"
#include "selection/quoted_forms.hpp"

namespace trovex {
namespace {

using namespace std::string_view_literals;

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
        // The copy into a std::string keeps the full length, so a NUL in the input shows in the
        // trace too.
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        EXPECT_EQ(text_of(QuotedText{test.text}), test.quoted);
    }
}

TEST(QuotedLossy, EscapesTheSingleQuoteAndEachByteThatIsNotUtf8) {
    // Here the single quote is escaped, which QuotedText leaves alone. Every byte of an ill-formed
    // sequence gets its own escape. In the row cut short, the literal is split before "A" because
    // A is a hex digit and would otherwise be read as part of \x82; as it cannot continue the
    // sequence, it comes out as itself.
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

TEST(QuotedBytes, EscapesByByte) {
    // Bytes outside printable ASCII become \x with lower-case digits, so the two bytes of é are
    // escaped one by one, and NUL is \x00 here where the other forms write \0.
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
    EXPECT_EQ(text_of(CommandLine{opener_words("/home/ana/notes.pdf")}), R"("trovex" "open" "/home/ana/notes.pdf")");
    EXPECT_EQ(text_of(CommandLine{opener_words("")}), R"("trovex" "open" "")");
    EXPECT_EQ(text_of(CommandLine{opener_words("caf\xc3\xa9")}), R"("trovex" "open" "caf\xc3\xa9")");
    // The placeholder replaces the whole word, not just the NUL: a program argument ends at its
    // first NUL, so this word could not be passed on as it is.
    EXPECT_EQ(text_of(CommandLine{opener_words("a\0b"sv)}), R"("trovex" "open" "<string-with-nul>")");
}

TEST(SystemErrorText, DescriptionThenTheNumber) {
    EXPECT_EQ(text_of(SystemErrorText{2}), "No such file or directory (os error 2)");
    EXPECT_EQ(text_of(SystemErrorText{13}), "Permission denied (os error 13)");
    // A number without a description of its own appears twice, once within the system's text and
    // once in the suffix. The wording is that of glibc.
    EXPECT_EQ(text_of(SystemErrorText{4242}), "Unknown error 4242 (os error 4242)");
}

TEST(RunFailure, NamesTheSystemErrorOrTheNulByte) {
    EXPECT_EQ(text_of(RunFailure{2}), "No such file or directory (os error 2)");
    // No error number means that the run failed because of a NUL byte, not because of a system
    // call.
    EXPECT_EQ(text_of(RunFailure{std::nullopt}), "nul byte found in provided data");
}

}  // namespace
}  // namespace trovex
