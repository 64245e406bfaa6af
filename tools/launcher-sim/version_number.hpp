// Version texts as abi_stable reads them: the library's own version text and
// the package versions of its layouts follow one rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace launcher_sim {

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t patch;
};

// One number as Rust reads a u32: decimal digits, at least one, with at most
// one leading '+', no larger than 4294967295.
std::optional<std::uint32_t> parse_version_number(std::string_view text);

// Major and minor must be such numbers; the patch is the first run of digits
// of the third part (the rest of the text, dots included), 0 when there is
// none ("0.1" is 0.1.0), and must fit as well.
std::optional<Version> parse_version_text(std::string_view text);

}  // namespace launcher_sim
