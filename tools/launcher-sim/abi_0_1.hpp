// The launcher's side of interface 0.1.0 (anyrun before 25.8): an entry table
// of five operations, with queries answered later through `poll_matches`.
#pragma once

#include "abi.hpp"

namespace launcher_sim::abi_0_1 {

struct PollResult {
    std::uint32_t tag;  // 0 Ready, 1 Pending, 2 Cancelled
    RVec matches;
};

// A prefix type whose five fields follow the bitmap and layout.
struct EntryTable {
    std::uint64_t bitmap;
    const void* layout;
    void (*init)(RString);
    PluginInfo (*info)();
    std::uint64_t (*get_matches)(RString);
    PollResult (*poll_matches)(std::uint64_t);
    HandleResult (*handle_selection)(Match);
};

static_assert(sizeof(PollResult) == 40 && offsetof(PollResult, matches) == 8);
static_assert(sizeof(EntryTable) == 56 && offsetof(EntryTable, handle_selection) == 48);

}  // namespace launcher_sim::abi_0_1
