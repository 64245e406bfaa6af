/*
 * Builds the status line out of what the index file, its lock and the configuration show.
 * index_status_line opens the index and either words the failure or hands the mapped index to
 * index_text, which adds counts, size, age and rules. The state of the lock is added last in both
 * cases. Nothing here changes the index; each call looks at the files afresh.
 */
#include "name_index/index_status.hpp"

#include <time.h>

#include <variant>

#include "common/terminal_quoting.hpp"
#include "name_index/index_file.hpp"
#include "name_index/index_location.hpp"
#include "name_index/index_lock.hpp"
#include "name_index/index_texts.hpp"

namespace trovex::name_index {
namespace {

// The home directory is shortened before quoting, because home_form compares raw path bytes.
// Excluded names are not paths and skip that step.
std::string listed(const std::vector<std::string>& items, std::optional<std::string_view> home, bool as_paths) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out.append(", ");
        out.append(printable(as_paths ? home_form(item, home) : item));
    }
    return out;
}

std::string rules_text(const IndexRules& rules, std::optional<std::string_view> home) {
    std::string out = "roots " + listed(rules.roots, home, true);
    if (!rules.exclude.empty()) out.append("; excluding ").append(listed(rules.exclude, home, false));
    out.append(rules.hidden ? "; hidden names indexed" : "; hidden names left out");
    return out;
}

std::string index_text(const MappedIndex& index, const std::string& index_path, std::int64_t now,
                       std::optional<std::string_view> home) {
    const IndexView& view = index.view();
    std::string out = with_thousands(view.entry_count()) + (view.entry_count() == 1 ? " entry in " : " entries in ") +
                      with_thousands(view.directory_count()) +
                      (view.directory_count() == 1 ? " directory, " : " directories, ") + size_text(view.file_size());
    // The age is left out when last_refresh finds no regular file at the path, which can happen
    // although the index was opened a moment before. The difference is in nanoseconds and is cut
    // to whole seconds.
    if (const std::optional<std::int64_t> refreshed = last_refresh(index_path))
        out.append(", refreshed ").append(age_text((now - *refreshed) / 1'000'000'000));
    const std::optional<IndexRules> rules = view.rules();
    // The view checks only the root paths when it opens, so the rest of the rules can still fail
    // to decode; the counts already written stay in the line.
    if (!rules) return out + "; its rules are damaged";
    return out + "; " + rules_text(*rules, home);
}

}  // namespace

// The realtime clock is used because these times are compared with file modification times, which
// a monotonic clock could not be.
std::int64_t wall_clock_nanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::string index_status_line(const std::string& index_path, const std::optional<IndexRules>& configured,
                              std::int64_t now, std::optional<std::string_view> home) {
    std::string line = "index: " + printable(home_form(index_path, home));
    auto opened = MappedIndex::open(index_path);
    if (const auto* failure = std::get_if<IndexOpenFailure>(&opened)) {
        switch (failure->kind) {
            case IndexOpenFailure::Kind::Missing: line.append(", none yet (trovex index makes it)"); break;
            case IndexOpenFailure::Kind::Damaged:
                line.append(", damaged: ").append(failure->reason).append(" (trovex index makes it anew)");
                break;
            case IndexOpenFailure::Kind::Unusable: line.append(", cannot be read: ").append(failure->reason); break;
        }
    } else {
        const MappedIndex& index = std::get<MappedIndex>(opened);
        line.append(", ").append(index_text(index, index_path, now, home));
        // Compares encoded bytes, not decoded rules, so damaged rules also count as different, and
        // so do the same roots in another order. Without usable configured rules there is nothing
        // to compare.
        if (configured && index.view().rules_section() != encoded_rules(*configured))
            line.append("; made from other roots or rules than the configuration's (trovex index makes a new one)");
    }
    // Asked even when the index is missing or damaged, since a refresh may be making it at that
    // moment.
    line.append(refresh_under_way(index_path) ? "; a refresh is under way\n" : "; no refresh under way\n");
    return line;
}

}  // namespace trovex::name_index
