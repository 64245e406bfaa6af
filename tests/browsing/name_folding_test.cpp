// Names compared regardless of case, by the Unicode simple case folding.
#include <gtest/gtest.h>

#include "browsing/name_folding.hpp"

namespace trovex::browsing {
namespace {

TEST(NameFolding, FoldsByTheSimpleCaseFolding) {
    const struct {
        std::string text;
        std::string folded;
    } cases[] = {
        {"Notes.PDF", "notes.pdf"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},     // Été
        {"\xE2\x84\xAA", "k"},                          // the Kelvin sign
        {"\xCE\xA3\xCF\x82", "\xCF\x83\xCF\x83"},       // capital and final sigma
        {"\xC3\x9F", "\xC3\x9F"},                       // sharp s: only the full folding changes it
        {"a\xFF" "B", "a\xFF" "b"},                     // a byte that is not UTF-8 stays
    };
    for (const auto& test : cases) EXPECT_EQ(folded(test.text), test.folded) << test.text;
}

TEST(NameFolding, TellsUpperCaseLetters) {
    EXPECT_TRUE(has_upper_case("noTes"));
    EXPECT_TRUE(has_upper_case("\xC3\x89"));       // É
    EXPECT_TRUE(has_upper_case("\xC7\x85"));       // the titlecase Dž
    EXPECT_FALSE(has_upper_case("\xCF\x82"));      // final sigma folds, but is lower case
    EXPECT_FALSE(has_upper_case("notes-1.txt"));
    EXPECT_FALSE(has_upper_case("\xFF"));
}

TEST(NameFolding, KeysAndComparisonsFollowTheFoldedBytes) {
    EXPECT_EQ(fold_key("ABCDEFGHIJKLMNOPQRS"), fold_key("abcdefghijklmnopqXYZ"));  // only 16 bytes count
    EXPECT_LT(fold_key("Ab"), fold_key("abc"));
    EXPECT_EQ(compare_folded("Notes", "nOTES"), std::strong_ordering::equal);
    EXPECT_EQ(compare_folded("abcdefghijklmnopQ", "abcdefghijklmnopr"), std::strong_ordering::less);
    EXPECT_TRUE(folded_starts_with("\xE2\x84\xAA" "elvin", "ke"));
    // A name that begins with ASCII is keyed at once, one with other letters in
    // its first bytes character by character: both agree.
    for (int ascii = 1; ascii < 0x80; ++ascii) {
        const std::string name(1, static_cast<char>(ascii));
        EXPECT_EQ(fold_key(name).high >> 56, fold_key(name + "\xC3\xA9").high >> 56) << ascii;
    }
    EXPECT_FALSE(folded_starts_with("k", "ke"));
}

}  // namespace
}  // namespace trovex::browsing
