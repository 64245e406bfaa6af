// The loader's version step: the library's version text against the launcher's,
// by abi_stable's rule, which is the same for every interface generation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "load_error.hpp"

namespace launcher_sim {

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t patch;
};

// Major and minor must be plain numbers; the patch is the first run of digits
// of the third part, 0 when there is none ("0.1" is 0.1.0).
std::optional<Version> parse_version_text(std::string_view text);

// Refuses when the majors differ, or when the launcher's major is 0 and its minor
// is greater than the library's; the patch never counts. ParseVersionError or
// IncompatibleVersionNumber with the loader's message.
std::optional<LoadError> check_version_text(std::string_view library_text, std::string_view launcher_text);

}  // namespace launcher_sim
