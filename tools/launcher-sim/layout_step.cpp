#include "layout_step.hpp"

#include <cstdio>

namespace launcher_sim {

std::optional<std::string> check_plugin_layout(const void*) {
    return std::string("this launcher-sim was built without a layout checker");
}

int print_plugin_layout(const std::string&) {
    std::fputs("launcher-sim: no layout printer built in\n", stderr);
    return 2;
}

}  // namespace launcher_sim
