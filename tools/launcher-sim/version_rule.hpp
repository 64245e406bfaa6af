// The loader's version step: the library's version text against the launcher's,
// by abi_stable's rule, which is the same for every interface generation.
#pragma once

#include <optional>
#include <string_view>

#include "load_error.hpp"
#include "version_number.hpp"

namespace launcher_sim {

// Refuses when the majors differ, or when the launcher's major is 0 and its minor
// is greater than the library's; the patch never counts. ParseVersionError or
// IncompatibleVersionNumber with the loader's message.
std::optional<LoadError> check_version_text(std::string_view library_text, std::string_view launcher_text);

}  // namespace launcher_sim
