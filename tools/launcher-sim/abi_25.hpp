// The launcher's side of interface 25.x (anyrun-provider): an entry table of
// four operations, whose `get_matches` answers the vector of matches itself.
#pragma once

#include "abi.hpp"

namespace launcher_sim::abi_25 {

// A prefix type whose four fields follow the bitmap and layout.
struct EntryTable {
    std::uint64_t bitmap;
    const void* layout;
    void (*init)(RString);
    PluginInfo (*info)();
    RVec (*get_matches)(RString);  // the 32-byte vector comes back through a hidden pointer
    HandleResult (*handle_selection)(Match);
};

static_assert(sizeof(EntryTable) == 48 && offsetof(EntryTable, get_matches) == 32 &&
              offsetof(EntryTable, handle_selection) == 40);

}  // namespace launcher_sim::abi_25
