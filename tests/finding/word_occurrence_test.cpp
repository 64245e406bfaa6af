// Where a word occurs in a name, by the smart case and canonical caseless
// matching of browsing: at the name's start, at a word's start, anywhere.
#include <gtest/gtest.h>


#include "common/common.hpp"
#include "finding/word_occurrence.hpp"

namespace trovex::finding {
namespace {

constexpr std::uint8_t IN = IN_NAME;
constexpr std::uint8_t WORD = IN_NAME | AT_WORD_START;
constexpr std::uint8_t START = IN_NAME | AT_NAME_START | AT_WORD_START;

TEST(WordOccurrence, TellsWhereAWordOccurs) {
    const struct {
        const char* name;
        const char* word;
        std::uint8_t matching;
        std::uint8_t exact;
    } cases[] = {
        {"invoice.pdf", "invoice", START, START},
        {"Invoice.pdf", "invoice", START, 0},
        {"my-invoice.txt", "invoice", WORD, WORD},
        {"my_invoice.txt", "invoice", WORD, WORD},
        {"oldInvoiceList", "invoice", WORD, 0},
        {"oldInvoiceList", "Invoice", WORD, WORD},
        {"oldinvoice", "Invoice", 0, 0},
        {"reinvoiced", "invoice", IN, IN},
        {"2024invoice", "invoice", IN, IN},              // after a digit, within the word
        {"xinvoice invoice", "invoice", WORD, WORD},     // the best of its occurrences
        {"INVOICE", "invoice", START, 0},
        {"notes", "invoice", 0, 0},
        // Canonical caseless matching, as browsing matches.
        {"Caf\xc3\xa9 noir", "caf\xc3\xa9", START, 0},
        {"cafe\xcc\x81 noir", "caf\xc3\xa9", START, START},  // decomposed é
        {"cafe\xcc\x81", "cafe", 0, 0},                      // not half a character
        {"Stra\xc3\x9f" "e", "strasse", START, 0},
        {"gro\xc3\x9f" "e stra\xc3\x9f" "e", "stra\xc3\x9f" "e", WORD, WORD},
        {"\xc3\xa9t\xc3\xa9-Caf\xc3\xa9", "caf", WORD, 0},
        {"\xff-invoice", "invoice", WORD, WORD},             // a byte that is not UTF-8 is no letter
        {"\xe6\x9d\xb1\xe4\xba\xac report", "report", WORD, WORD},
        {"\xe6\x9d\xb1\xe4\xba\xacreport", "report", IN, IN},  // after a letter without case
    };
    OccurrenceFinder finder;
    for (const auto& test : cases) {
        const Occurrence occurrence = finder.find(test.name, browsing::fragment_forms(test.word));
        EXPECT_EQ(occurrence.matching, test.matching) << test.name << " / " << test.word;
        EXPECT_EQ(occurrence.exact, test.exact) << test.name << " / " << test.word;
    }
}

// What the bytes of a name tell before its forms are made: never "nowhere"
// where the forms find the word, and "nowhere" for a name outside ASCII whose
// forms lack a byte of the word.
TEST(WordOccurrence, TellsFromTheBytesAloneOnlyWhatTheFormsConfirm) {
    const char* names[] = {"invoice.pdf", "Caf\xc3\xa9 noir", "cafe\xcc\x81", "Stra\xc3\x9f" "e",
                           "\xef\xac\x81le.txt", "\xe2\x84\xaa" "elvin", "r\xc3\xa9sum\xc3\xa9.md",
                           "\xff-invoice", "\xe6\x9d\xb1\xe4\xba\xac report"};
    const char* words[] = {"invoice", "caf\xc3\xa9", "cafe", "strasse", "Strasse", "file", "kelvin", "md",
                           "resume", "zq", "report", "e"};
    OccurrenceFinder finder;
    for (const char* name : names) {
        for (const char* word : words) {
            const browsing::FragmentForms forms = browsing::fragment_forms(word);
            if (!OccurrenceFinder::may_occur(name, forms)) {
                EXPECT_EQ(finder.find(name, forms).matching, 0) << name << " / " << word;
            }
        }
    }
    EXPECT_FALSE(OccurrenceFinder::may_occur("r\xc3\xa9sum\xc3\xa9.md", browsing::fragment_forms("zq")));
    EXPECT_FALSE(OccurrenceFinder::may_occur("Caf\xc3\xa9 noir", browsing::fragment_forms("cafes")));
    EXPECT_TRUE(OccurrenceFinder::may_occur("\xef\xac\x81le.txt", browsing::fragment_forms("file")));
}

// Names outside ASCII are looked at beyond their bytes only when a character
// of theirs may give ASCII in its forms that a match can end at or pass: no
// other character may. "é" gives none: its "e" is followed by an accent.
TEST(WordOccurrence, KnowsEveryCharacterWhoseFormsHoldAscii) {
    browsing::FormWriter writer;
    for (char32_t code_point = 0x80; code_point <= 0x10FFFF; ++code_point) {
        if ((code_point >= 0xD800 && code_point <= 0xDFFF) || may_give_ascii_form(code_point)) continue;
        std::string text;
        utf8::append_code_point(text, code_point);
        for (const bool caseless : {true, false}) {
            const std::string_view form = writer.form(text, caseless);
            for (std::size_t at = 0; at < form.size(); ++at) {
                const bool free_ascii = static_cast<unsigned char>(form[at]) < 0x80 &&
                                        (at + 1 == form.size() || form[at + 1] != browsing::CONTINUING);
                ASSERT_FALSE(free_ascii) << "U+" << std::hex << static_cast<std::uint32_t>(code_point);
            }
        }
    }
    EXPECT_FALSE(gives_ascii_beyond_bytes("r\xc3\xa9sum\xc3\xa9 \xe6\x9d\xb1 \xff"));
    EXPECT_TRUE(gives_ascii_beyond_bytes("\xef\xac\x81le.txt"));      // the ligature fi
    EXPECT_TRUE(gives_ascii_beyond_bytes("\xe2\x84\xaa" "elvin"));    // the Kelvin sign
    EXPECT_TRUE(gives_ascii_beyond_bytes("Stra\xc3\x9f" "e"));
}

}  // namespace
}  // namespace trovex::finding
