// Unicode 15.0 character data as sorted, non-overlapping, merged code point ranges.
// The tables are generated (unicode_tables.cpp); character_properties.hpp asks them.
#pragma once

#include <cstdint>
#include <span>

namespace trovex::unicode {

// The code points from `first` to `last`, both included.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The general categories that the plugin asks about; every other one is Other.
enum class GeneralCategory : std::uint8_t { Other, Nd, Nl, No, Cc, Cf, Cs, Co, Zl, Zp, Zs, Cn };

// The code points from `first` to `last` that share one general category.
struct CategoryRange {
    char32_t first;
    char32_t last;
    GeneralCategory category;
};

// Code points with the White_Space property (PropList.txt).
extern const std::span<const CodePointRange> WHITE_SPACE;
// Code points with the derived Alphabetic property (DerivedCoreProperties.txt).
extern const std::span<const CodePointRange> ALPHABETIC;
// Code points with the derived Grapheme_Extend property (DerivedCoreProperties.txt).
extern const std::span<const CodePointRange> GRAPHEME_EXTEND;
// Code points whose general category is one of GeneralCategory's, unassigned (Cn)
// ones included; code points of any other category are absent.
extern const std::span<const CategoryRange> GENERAL_CATEGORY;

}  // namespace trovex::unicode
