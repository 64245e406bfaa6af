// trovex open|query TARGET: opens a path or an address with the application that
// the desktop's associations choose, or tells which one and how. trovex index
// makes the index of names.
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "desktop.hpp"
#include "index_command/index_command.hpp"
#include "opener_utility.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!arguments.empty() && arguments[0] == "index")
        return trovex::index_command::run_index_command(std::span(arguments).subspan(1));
    trovex::opener_utility::keep_desktop_access_local();
    const auto outcome = trovex::opener_utility::run_opener_utility(arguments);
    std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
    std::fflush(stdout);
    std::fwrite(outcome.error_line.data(), 1, outcome.error_line.size(), stderr);
    return outcome.exit_status;
}
