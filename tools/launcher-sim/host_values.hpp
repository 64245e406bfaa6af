// The launcher's own strings and vectors, allocated and released through the
// launcher's own operations table, with a ledger that catches a value the
// plugin never releases or releases twice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "abi.hpp"

namespace launcher_sim {

// A new launcher-owned string. It always owns a buffer, so that each value can be
// told apart in the ledger.
RString make_host_string(std::string_view text);

// The launcher's copy of a match, as made before a selection is handed over.
Match clone_match(const Match& match);

// Releases a plugin-made or launcher-made string through its own table.
void drop_string(RString& text);
void drop_match(Match& match);

struct LedgerReport {
    std::size_t handed_over;       // launcher values made so far
    std::size_t outstanding;       // not yet released
    std::size_t double_releases;   // releases of a value already released
    std::size_t foreign_releases;  // releases through our table of a buffer we never made
};

LedgerReport ledger_report();

// Waits up to `milliseconds` for the launcher value with this buffer to be released.
bool wait_for_release(const void* buffer, int milliseconds);

// Waits up to `milliseconds` for every launcher value to be released.
LedgerReport wait_for_releases(int milliseconds);

}  // namespace launcher_sim
