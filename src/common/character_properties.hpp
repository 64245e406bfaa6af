// The Unicode 15.0 classifications that trimming, variable names and the quoted
// forms rely on.
#pragma once

#include "common/unicode_tables.hpp"

namespace trovex::unicode {

// The general category of `code_point` when it is one that GeneralCategory
// names (Cn for unassigned code points), else Other.
GeneralCategory general_category(char32_t code_point);

// Whether `code_point` has the White_Space property.
bool is_white_space(char32_t code_point);

// Whether `code_point` may be part of a variable name: the underscore, an
// Alphabetic character, or one of general category Nd, Nl or No.
bool is_name_character(char32_t code_point);

// Whether the quoted forms write `code_point` as a \u{...} escape: it has the
// Grapheme_Extend property, is unassigned, or is of general category Cc, Cf, Cs,
// Co, Zl, Zp or Zs other than the space U+0020.
bool is_escaped_when_quoted(char32_t code_point);

}  // namespace trovex::unicode
