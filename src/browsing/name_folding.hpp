// Entry names compared regardless of case: the simple Unicode case folding,
// applied to valid UTF-8 and leaving any other byte as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trovex::browsing {

// The first 16 bytes of a name's folded form, zero-padded, as two big-endian
// numbers: comparing keys compares those bytes.
struct FoldKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    auto operator<=>(const FoldKey&) const = default;
};

inline constexpr std::size_t FOLD_KEY_BYTES = 16;

// The key of `name`.
FoldKey fold_key(std::string_view name);

// `text` folded.
std::string folded(std::string_view text);

// Whether the folded form of `name` begins with `folded_prefix`.
bool folded_starts_with(std::string_view name, std::string_view folded_prefix);

// The order of the folded forms of `left` and `right`, byte by byte.
std::strong_ordering compare_folded(std::string_view left, std::string_view right);

// Whether `text` holds an upper-case or titlecase letter: one that folding
// changes, other than the few lower-case letters that it changes too.
bool has_upper_case(std::string_view text);

}  // namespace trovex::browsing
