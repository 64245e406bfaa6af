// Unicode 15.0 case data for matching entry names: the simple case folding and
// the upper-case letters. The tables are generated (case_tables.cpp).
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
// The upper-case and titlecase letters (Uppercase property, general category Lt).
extern const std::span<const CaseRange> UPPER_CASE;

}  // namespace trovex::unicode
