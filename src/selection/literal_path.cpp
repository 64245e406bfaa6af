// Opening a path that needs no expansion: an entry that browsing offered.
#include "selection/opener_logging.hpp"
#include "selection/selection.hpp"

namespace trovex {

void open_literal_path(std::string_view title, std::string_view path) { run_opener_logged(title, path); }

}  // namespace trovex
