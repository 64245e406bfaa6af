// Placeholder until the configuration file is read: the defaults apply.
#include "config/config.hpp"

namespace trovex {

State run_initialisation_step(std::string_view) { return State{}; }

}  // namespace trovex
