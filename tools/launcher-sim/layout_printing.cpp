#include "layout_printing.hpp"

#include <dlfcn.h>

#include <cstdio>

#include "abi.hpp"
#include "layout_check.hpp"

namespace launcher_sim {

int print_plugin_layout(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "launcher-sim: %s\n", dlerror());
        return 1;
    }
    const auto* header = static_cast<const LibHeader*>(dlsym(handle, HEADER_SYMBOL));
    if (header == nullptr || header->layout_tag != 0 || header->layout == nullptr) {
        std::fprintf(stderr, "launcher-sim: %s carries no layout description\n", path.c_str());
        return 1;
    }
    const std::string graph = print_layout_graph(header->layout);
    std::fwrite(graph.data(), 1, graph.size(), stdout);
    return 0;
}

}  // namespace launcher_sim
