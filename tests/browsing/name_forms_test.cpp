// The forms that names are matched in: canonical decomposition, and the
// canonical caseless form NFD(toCasefold(NFD(text))).
#include <gtest/gtest.h>

#include "browsing/name_forms.hpp"

namespace trovex::browsing {
namespace {

std::string caseless(std::string_view text) { return std::string(FormWriter().form(text, true)); }
std::string exact(std::string_view text) { return std::string(FormWriter().form(text, false)); }

TEST(NameForms, EquivalentTextsHaveOneForm) {
    const struct {
        std::string a;
        std::string b;
        bool caseless_equal;
        bool exact_equal;
    } cases[] = {
        {"Notes.PDF", "notes.pdf", true, false},
        {"caf\xC3\xA9", "cafe\xCC\x81", true, true},                  // é composed and decomposed
        {"\xC3\x89t\xC3\xA9", "e\xCC\x81te\xCC\x81", true, false},    // Été
        {"\xE2\x84\xAA", "k", true, false},                           // the Kelvin sign
        {"\xE2\x84\xAA", "K", true, true},                            // ... is K by canonical equivalence
        {"\xCE\xA3\xCF\x82", "\xCF\x83\xCF\x83", true, false},        // capital and final sigma
        // Full folding changes the length.
        {"Stra\xC3\x9F" "e", "strasse", true, false},                 // ß
        {"\xE1\xBA\x9E", "ss", true, false},                          // capital ẞ
        {"\xC5\x89", "\xCA\xBCn", true, false},                       // ŉ, apostrophe n
        {"\xEF\xAC\x81", "fi", true, false},                          // the ligature ﬁ
        {"\xEF\xAC\x83", "ffi", true, false},                         // ﬃ
        {"\xC4\xB0", "i\xCC\x87", true, false},                       // İ: i and a dot above, not i
        {"\xC4\xB0", "i", false, false},
        {"\xC7\xB0", "J\xCC\x8C", true, false},                       // ǰ
        {"\xCE\x90", "\xCE\xB9\xCC\x88\xCC\x81", true, true},         // ΐ
        {"\xE1\xBE\x88", "\xE1\xBC\x80\xCE\xB9", true, false},        // ᾈ, titlecase: ἀ and iota
        // Marks are put in the order of their classes; those of one class keep theirs.
        {"a\xCC\xA3\xCC\x81", "a\xCC\x81\xCC\xA3", true, true},       // dot below, acute
        {"a\xCC\x81\xCC\x80", "a\xCC\x80\xCC\x81", false, false},     // acute, grave
        // The ypogegrammeni sorts after the acute before it folds to an iota.
        {"\xCE\xB1\xCD\x85\xCC\x81", "\xE1\xBE\xB4", true, true},     // ᾴ
        {"\xCE\xB1\xCD\x85\xCC\x81", "\xCE\xB1\xCE\xB9\xCC\x81", false, false},
        {"\xED\x95\x9C", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", true, true},  // 한 and its jamo
        {"\xED\x95\x98", "\xE1\x84\x92\xE1\x85\xA1", true, true},              // 하
        // Bytes that are not UTF-8 stay themselves and equal no character.
        {"a\xFF" "B", "a\xFF" "b", true, false},
        {"\xFF", "\xC3\xBF", false, false},
        {"\xCC", "\xCC\x81", false, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(caseless(test.a) == caseless(test.b), test.caseless_equal) << test.a << " / " << test.b;
        EXPECT_EQ(exact(test.a) == exact(test.b), test.exact_equal) << test.a << " / " << test.b;
    }
}

TEST(NameForms, AFormBeginsAnotherAtTheEndOfACombiningSequence) {
    const struct {
        std::string name;
        std::string fragment;
        bool caseless;
        bool exact;
    } cases[] = {
        {"caf\xC3\xA9.txt", "caf", true, true},
        {"caf\xC3\xA9.txt", "cafe", false, false},  // the name's é is not a whole e
        {"cafe\xCC\x81.txt", "cafe", false, false},
        {"cafe\xCC\x81.txt", "caf\xC3\xA9", true, true},
        {"caf\xC3\xA9.txt", "cafe\xCC\x81", true, true},
        {"cafe.txt", "cafe", true, true},
        {"Stra\xC3\x9F" "e.txt", "strasse", true, false},
        {"Stra\xC3\x9F" "e.txt", "stras", true, false},  // folded, ß is two letters
        {"Stra\xC3\x9F" "e.txt", "Stra\xC3\x9F", true, true},
        {"STRASSE.txt", "stra\xC3\x9F" "e", true, false},
        {"\xEF\xAC\x81le.txt", "file", true, false},
        {"\xEF\xAC\x81le.txt", "f", true, false},
        {"\xC4\xB0stanbul", "i", false, false},  // the dot above goes with the i
        {"\xC4\xB0stanbul", "i\xCC\x87s", true, false},
        {"e\xCC\x81\xCC\x82x", "\xC3\xA9", false, false},
        {"e\xCC\x81\xCC\x82x", "e\xCC\x81\xCC\x82", true, true},
        {"\xCC\x81x", "", true, true},  // nothing typed: every name
        {"\xCC\x81x", "\xCC\x81", true, true},
        {"a\xFF" "b", "A\xFF", true, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(begins_with(caseless(test.name), caseless(test.fragment)), test.caseless)
            << test.name << " / " << test.fragment;
        EXPECT_EQ(begins_with(exact(test.name), exact(test.fragment)), test.exact)
            << test.name << " / " << test.fragment;
    }
}

TEST(NameForms, TellsUpperCaseLetters) {
    const struct {
        std::string text;
        bool upper;
    } cases[] = {
        {"noTes", true},
        {"\xC3\x89", true},             // É
        {"E\xCC\x81", true},            // É decomposed
        {"\xC7\x85", true},             // the titlecase Dž
        {"\xE1\xBE\x88", true},         // the titlecase ᾈ
        {"\xE1\xBA\x9E", true},         // capital ẞ
        {"\xCF\x82", false},            // final sigma folds, but is lower case
        {"stra\xC3\x9F" "e", false},    // so does ß
        {"\xEF\xAC\x81", false},        // and ﬁ
        {"\xCD\x85", false},            // and the ypogegrammeni
        {"notes-1.txt", false},
        {"\xFF", false},
    };
    for (const auto& test : cases) EXPECT_EQ(has_upper_case(test.text), test.upper) << test.text;
}

TEST(NameForms, KeysFollowTheFormsFirstBytes) {
    FormWriter writer;
    EXPECT_EQ(caseless_key("ABCDEFGHIJKLMNOPQRS", writer), caseless_key("abcdefghijklmnopqXYZ", writer));
    EXPECT_LT(caseless_key("Ab", writer), caseless_key("abc", writer));
    EXPECT_EQ(caseless_key("\xC3\x89" "clair", writer), caseless_key("e\xCC\x81" "CLAIR", writer));
    // A name that begins with ASCII is keyed at once, one with other letters in
    // its first bytes from its form: both agree.
    for (int ascii = 1; ascii < 0x80; ++ascii) {
        const std::string name(1, static_cast<char>(ascii));
        EXPECT_EQ(caseless_key(name, writer).high >> 56, caseless_key(name + "\xC3\xA9", writer).high >> 56) << ascii;
    }
}

}  // namespace
}  // namespace trovex::browsing
