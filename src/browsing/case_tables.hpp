// Unicode 15.0 case data for matching entry names: the simple case folding and
// the lower-case letters that it changes. The tables are generated (case_tables.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace trovex::unicode {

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

// The simple case folding (CaseFolding.txt, statuses C and S).
extern const std::span<const FoldingRun> SIMPLE_FOLDING;
// The code points that fold although they are lower-case letters (Lowercase
// property): the final sigma, the micro sign, the small Cherokee letters...
extern const std::span<const CaseRange> LOWER_CASE_FOLDING;

}  // namespace trovex::unicode
