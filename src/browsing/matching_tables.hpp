// Unicode 15.0 data for matching entry names by canonical caseless matching:
// canonical decompositions, canonical combining classes, the full case folding
// and the lower-case letters that it changes. The tables are generated
// (matching_tables.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace trovex::unicode {

// A code point that stands for a sequence: `length` bytes of UTF-8 from
// `offset` in its table's text.
struct Expansion {
    char32_t code_point;
    std::uint16_t offset;
    std::uint8_t length;
};

// The code points from `first` to `last`, all of one canonical combining class.
struct CombiningClassRun {
    char32_t first;
    char32_t last;
    std::uint8_t combining_class;
};

// From `first` to `last` in steps of `stride`, each code point folds to itself
// plus `offset`. Runs are sorted and do not overlap.
struct FoldingRun {
    char32_t first;
    char32_t last;
    std::uint8_t stride;
    std::int32_t offset;
};

// The code points from `first` to `last`, both included.
struct CaseRange {
    char32_t first;
    char32_t last;
};

// Each code point's full canonical decomposition, sorted by code point; the
// Hangul syllables are not in it, as they decompose by arithmetic.
extern const std::span<const Expansion> CANONICAL_DECOMPOSITION;
extern const std::string_view CANONICAL_DECOMPOSITION_TEXT;

// The code points whose canonical combining class is not 0.
extern const std::span<const CombiningClassRun> COMBINING_CLASSES;

// The full case folding (CaseFolding.txt, statuses C and F) of decomposed
// text: the code points that fold to one code point, and those that fold to
// more. What they fold to needs no decomposition.
extern const std::span<const FoldingRun> SINGLE_FOLDING;
extern const std::span<const Expansion> EXPANDING_FOLDING;
extern const std::string_view EXPANDING_FOLDING_TEXT;

// The code points that fold although they are lower-case letters (Lowercase
// property): the sharp s, the final sigma, the micro sign, the ligatures...
extern const std::span<const CaseRange> LOWER_CASE_FOLDING;

}  // namespace trovex::unicode
