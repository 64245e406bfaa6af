/*
 * Builds a refresh's closing line from the facts it is given: a fixed main clause comes first,
 * then a clause for each exceptional condition that holds, so an uneventful refresh stays short.
 */
#include "index_command/refresh_summary.hpp"

#include <cstdio>

#include "name_index/index_format.hpp"
#include "name_index/index_texts.hpp"

namespace trovex::index_command {
namespace {

using name_index::with_thousands;

// Only exactly 1 takes the singular, so 0 gives "0 entries" and 1 gives "1 entry".
std::string counted(std::uint64_t count, const char* one, const char* many) {
    return with_thousands(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string refresh_summary(const RefreshFacts& facts) {
    char seconds[32];
    // Rounds to hundredths, so 0.314 shows as "0.31 s" and 0.004 as "0.00 s"; the size argument
    // cuts an overlong number short instead of overrunning the buffer.
    std::snprintf(seconds, sizeof seconds, "%.2f s", facts.seconds);
    std::string line = "indexed " + counted(facts.entries, "entry", "entries") + " in " +
                       counted(facts.directories, "directory", "directories") + " (" +
                       with_thousands(facts.counts.read) + " read, " + with_thousands(facts.counts.unchanged) +
                       " unchanged) in " + seconds + ": " + facts.shown_path + ", " +
                       name_index::size_text(facts.size);
    // This speaks of the index file as a whole, whereas the "unchanged" in parentheses above
    // counts directories. It must come before the clauses below, which open with semicolons, to
    // stay attached to the file's size.
    if (!facts.rewritten) line.append(", unchanged");
    if (!facts.previous_damage.empty())
        line.append("; the previous index was damaged (").append(facts.previous_damage).append(") and made anew");
    for (const std::string& root : facts.missing_roots) line.append("; the root ").append(root).append(" does not exist");
    if (facts.counts.unreadable > 0)
        line.append("; ").append(counted(facts.counts.unreadable, "directory", "directories")).append(" may not be read");
    if (facts.counts.mount_points > 0)
        line.append("; ")
            .append(counted(facts.counts.mount_points, "mount point", "mount points"))
            .append(" not entered");
    // The bounds are printed from the index format's own constants, so the message follows when
    // they change.
    if (facts.counts.left_out > 0)
        line.append("; ")
            .append(counted(facts.counts.left_out, "entry", "entries"))
            .append(" left out past a bound (" + with_thousands(name_index::MAX_ENTRIES) + " entries, names of " +
                    std::to_string(name_index::MAX_NAME_BYTES) + " bytes, paths of " +
                    with_thousands(name_index::MAX_PATH_BYTES) + " bytes)");
    return line + "\n";
}

}  // namespace trovex::index_command
