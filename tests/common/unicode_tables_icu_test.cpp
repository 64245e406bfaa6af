// The generated tables against ICU, an independent implementation of the same
// Unicode version.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <span>
#include <vector>

#include "common/character_properties.hpp"
#include "common/unicode_tables.hpp"

namespace trovex::unicode {
namespace {

// The loops run up to and including this value, so the vectors indexed by code point need one
// element more, 0x110000 in all.
constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

// Letters, marks, punctuation and symbols all come out as Other, the categories that the tables do
// not tell apart. Unassigned code points have a value of their own, Cn, and must not fall under
// Other.
GeneralCategory category_by_icu(char32_t code_point) {
    switch (u_charType(static_cast<UChar32>(code_point))) {
        case U_DECIMAL_DIGIT_NUMBER: return GeneralCategory::Nd;
        case U_LETTER_NUMBER: return GeneralCategory::Nl;
        case U_OTHER_NUMBER: return GeneralCategory::No;
        case U_CONTROL_CHAR: return GeneralCategory::Cc;
        case U_FORMAT_CHAR: return GeneralCategory::Cf;
        case U_SURROGATE: return GeneralCategory::Cs;
        case U_PRIVATE_USE_CHAR: return GeneralCategory::Co;
        case U_LINE_SEPARATOR: return GeneralCategory::Zl;
        case U_PARAGRAPH_SEPARATOR: return GeneralCategory::Zp;
        case U_SPACE_SEPARATOR: return GeneralCategory::Zs;
        case U_UNASSIGNED: return GeneralCategory::Cn;
        default: return GeneralCategory::Other;
    }
}

bool icu_has(char32_t code_point, UProperty property) {
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), property) != 0;
}

// Characters assigned in another Unicode version would make the comparisons below differ without
// any table being wrong. When they fail, look at this test first.
TEST(UnicodeTables, IcuImplementsTheSameVersion) {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    EXPECT_EQ(version[0], 15);
    EXPECT_EQ(version[1], 0);
}

// Stops at the first few disagreements of one classification, so that a broken
// table reports a readable handful instead of a million failures.
class Disagreements {
public:
    // The pointer is kept without a copy, so the text must outlive the object; the callers pass
    // string literals.
    explicit Disagreements(const char* what) : what_(what) {}
    void check(char32_t code_point, bool ours, bool icu) {
        // The count rises only when the two sides differ, because the equality is tested first.
        // The first five differences are reported, and from the sixth on the call returns
        // silently.
        if (ours == icu || ++count_ > 5) return;
        ADD_FAILURE() << what_ << " differs at U+" << std::hex << std::uppercase
                      << static_cast<unsigned>(code_point) << ": ours " << ours << ", ICU " << icu;
    }

private:
    const char* what_;
    int count_ = 0;
};

// The members of a table, one flag per code point; the ranges must be sorted,
// apart and merged.
std::vector<bool> members_of(std::span<const CodePointRange> table) {
    std::vector<bool> members(LAST_CODE_POINT + 1);
    for (std::size_t index = 0; index < table.size(); ++index) {
        EXPECT_LE(table[index].first, table[index].last);
        EXPECT_LE(table[index].last, LAST_CODE_POINT);
        if (index > 0) {
            // Ranges that merely touch are refused too: after one that ends at 0x5A the next may
            // start at 0x5C, since one starting at 0x5B should have been merged with it.
            EXPECT_GT(table[index].first, table[index - 1].last + 1) << "unmerged or unsorted";
        }
        for (char32_t code_point = table[index].first; code_point <= table[index].last; ++code_point) {
            members[code_point] = true;
        }
    }
    return members;
}

TEST(UnicodeTables, EveryPropertyTableAgreesWithIcu) {
    const struct {
        const char* name;
        std::span<const CodePointRange> table;
        UProperty property;
    } properties[] = {
        {"White_Space", WHITE_SPACE, UCHAR_WHITE_SPACE},
        {"Alphabetic", ALPHABETIC, UCHAR_ALPHABETIC},
        {"Grapheme_Extend", GRAPHEME_EXTEND, UCHAR_GRAPHEME_EXTEND},
    };
    for (const auto& property : properties) {
        const std::vector<bool> members = members_of(property.table);
        Disagreements disagreements(property.name);
        for (char32_t code_point = 0; code_point <= LAST_CODE_POINT; ++code_point) {
            // Going through all code points, not just the ranges, finds members that the table
            // lacks as well as those it has too many of.
            disagreements.check(code_point, members[code_point], icu_has(code_point, property.property));
        }
    }
}

TEST(UnicodeTables, GeneralCategoryTableAgreesWithIcu) {
    // Whatever no range covers keeps Other, so a gap in the table is compared as a statement of
    // its own.
    std::vector<GeneralCategory> categories(LAST_CODE_POINT + 1, GeneralCategory::Other);
    for (std::size_t index = 0; index < GENERAL_CATEGORY.size(); ++index) {
        const CategoryRange& range = GENERAL_CATEGORY[index];
        // These checks end the test at once, because the bounds are used below as indexes into the
        // vector.
        ASSERT_LE(range.first, range.last);
        ASSERT_LE(range.last, LAST_CODE_POINT);
        // Other is what a gap means, so a range that spelled it out would be redundant.
        ASSERT_NE(range.category, GeneralCategory::Other);
        if (index > 0) {
            const CategoryRange& before = GENERAL_CATEGORY[index - 1];
            EXPECT_GT(range.first, before.last) << "unsorted or overlapping";
            // Neighbours may touch here, unlike in members_of, as long as their categories differ.
            // Two touching ranges of one category should have been a single range.
            if (range.first == before.last + 1) {
                EXPECT_NE(range.category, before.category) << "unmerged";
            }
        }
        for (char32_t code_point = range.first; code_point <= range.last; ++code_point) {
            categories[code_point] = range.category;
        }
    }
    int disagreements = 0;
    // The loop ends after five differences, so a table shifted by one position does not flood the
    // output.
    for (char32_t code_point = 0; code_point <= LAST_CODE_POINT && disagreements < 5; ++code_point) {
        if (categories[code_point] == category_by_icu(code_point)) continue;
        ++disagreements;
        ADD_FAILURE() << "general category differs at U+" << std::hex << std::uppercase
                      << static_cast<unsigned>(code_point);
    }
}

// The classifications built on the tables, against the same definitions made of
// ICU's data.
TEST(UnicodeTables, ClassificationsAgreeWithIcu) {
    // Each classification counts its own differences, so five failures of one do not silence the
    // others.
    Disagreements white_space("White_Space"), category("general category"), name_character("name character"),
        escaped("escaped when quoted");
    for (char32_t code_point = 0; code_point <= LAST_CODE_POINT; ++code_point) {
        const GeneralCategory icu_category = category_by_icu(code_point);
        const bool icu_numeric = icu_category == GeneralCategory::Nd || icu_category == GeneralCategory::Nl ||
                                 icu_category == GeneralCategory::No;
        white_space.check(code_point, is_white_space(code_point), icu_has(code_point, UCHAR_WHITE_SPACE));
        // The comparison itself is passed as our answer and true as ICU's, so a failure reads
        // "ours 0, ICU 1" whatever the two categories are.
        category.check(code_point, general_category(code_point) == icu_category, true);
        // The underscore is named separately because it is neither alphabetic nor a number.
        name_character.check(code_point, is_name_character(code_point),
                             code_point == U'_' || icu_has(code_point, UCHAR_ALPHABETIC) || icu_numeric);
        // Escaped are the characters that extend a grapheme and those of the control, format,
        // surrogate, private-use, unassigned and separator categories. The space is excepted
        // although it is a separator like U+00A0, which is escaped. U+0301 has the category Other
        // here and is caught by Grapheme_Extend alone.
        const bool icu_escaped = code_point != U' ' && (icu_has(code_point, UCHAR_GRAPHEME_EXTEND) ||
                                                        (icu_category != GeneralCategory::Other && !icu_numeric));
        escaped.check(code_point, is_escaped_when_quoted(code_point), icu_escaped);
    }
}

}  // namespace
}  // namespace trovex::unicode
