// Sorting indices by byte strings that often share long beginnings, as the
// names of one directory do: a three-way radix quicksort (Bentley and
// Sedgewick's multikey quicksort), which looks at each shared byte about once
// rather than once per comparison.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace trovex::browsing {

// Sorts `order`, indices into `keys` and `ties`, by their keys byte by byte,
// and those of equal keys by their ties.
void sort_by_keys(std::span<std::uint32_t> order, std::span<const std::string_view> keys,
                  std::span<const std::string_view> ties);

}  // namespace trovex::browsing
