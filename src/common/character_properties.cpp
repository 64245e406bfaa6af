/*
 * Classifies code points by binary search in tables of ranges, with shortcuts for common ASCII.
 * Each public function combines plain comparisons, membership of a property table and the general
 * category, and none keeps any state.
 */
#include "common/character_properties.hpp"

#include <algorithm>

namespace trovex::unicode {
namespace {

// The range of `ranges` that could hold `code_point`: the first whose last code
// point is not below it.
template <class Range>
const Range* range_holding(std::span<const Range> ranges, char32_t code_point) {
    // The ranges must be sorted and must not overlap. With 10-20 and 30-40, 25 lands on the second
    // range, whose first is above 25, so the answer is null.
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), code_point,
                                        [](const Range& range, char32_t wanted) { return range.last < wanted; });
    if (found == ranges.end() || found->first > code_point) return nullptr;
    return &*found;
}

bool is_in(std::span<const CodePointRange> ranges, char32_t code_point) {
    return range_holding(ranges, code_point) != nullptr;
}

bool is_ascii_letter_or_digit(char32_t code_point) {
    return (code_point >= U'a' && code_point <= U'z') || (code_point >= U'A' && code_point <= U'Z') ||
           (code_point >= U'0' && code_point <= U'9');
}

}  // namespace

GeneralCategory general_category(char32_t code_point) {
    const CategoryRange* range = range_holding(GENERAL_CATEGORY, code_point);
    // A code point in no range of the table gets Other, not Cn, so is_escaped_when_quoted does not
    // escape it on that ground.
    return range == nullptr ? GeneralCategory::Other : range->category;
}

bool is_white_space(char32_t code_point) {
    // Printable ASCII other than the space is the common case.
    if (code_point > U' ' && code_point < 0x7F) return false;
    return is_in(WHITE_SPACE, code_point);
}

bool is_name_character(char32_t code_point) {
    // ASCII is settled here, without a table.
    if (code_point < 0x80) return code_point == U'_' || is_ascii_letter_or_digit(code_point);
    if (is_in(ALPHABETIC, code_point)) return true;
    const GeneralCategory category = general_category(code_point);
    return category == GeneralCategory::Nd || category == GeneralCategory::Nl || category == GeneralCategory::No;
}

bool is_escaped_when_quoted(char32_t code_point) {
    // The plain space is a Zs character, which the switch would escape; this return exempts it.
    // 0x7F goes on to the tables.
    if (code_point >= U' ' && code_point < 0x7F) return false;
    // Extending characters are escaped whatever their category, so this comes before the switch.
    if (is_in(GRAPHEME_EXTEND, code_point)) return true;
    switch (general_category(code_point)) {
        case GeneralCategory::Cc:
        case GeneralCategory::Cf:
        case GeneralCategory::Cs:
        case GeneralCategory::Co:
        case GeneralCategory::Zl:
        case GeneralCategory::Zp:
        case GeneralCategory::Zs:
        case GeneralCategory::Cn:
            return true;
        case GeneralCategory::Other:
        case GeneralCategory::Nd:
        case GeneralCategory::Nl:
        case GeneralCategory::No:
            return false;
    }
    return false;
}

}  // namespace trovex::unicode
