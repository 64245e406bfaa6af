// Placeholder until the opener runs.
#include "opener/opener.hpp"

namespace trovex {

void open_selection(std::string_view, std::optional<std::string_view>) {}

}  // namespace trovex
