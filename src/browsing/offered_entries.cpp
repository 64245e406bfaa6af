/*
 * Recent answers sit in a ring of slots under one mutex, and an id splits back into its answer's
 * serial and the entry's index.
 */
#include "browsing/offered_entries.hpp"

namespace trovex::browsing {

std::uint64_t OfferedEntries::offer(std::vector<OfferedEntry> entries) {
    const std::lock_guard lock(lock_);
    const std::uint64_t serial = ++serial_;
    answers_[serial % ANSWERS_KEPT] = {serial, std::move(entries)};
    // Answer 17 replaces answer 1 in slot 1, and its entry 3 has id 17 * 1024 + 3 = 17411.
    return serial * ENTRIES_PER_ANSWER;
}

std::optional<std::string> OfferedEntries::path_for(std::uint64_t id, std::string_view title) const {
    const std::uint64_t serial = id / ENTRIES_PER_ANSWER;
    const std::uint64_t index = id % ENTRIES_PER_ANSWER;
    const std::lock_guard lock(lock_);
    const Answer& answer = answers_[serial % ANSWERS_KEPT];
    // Serials start at 1, so 0 marks a slot not yet filled.
    if (serial == 0 || answer.serial != serial || index >= answer.entries.size()) return std::nullopt;
    if (answer.entries[index].title != title) return std::nullopt;
    return answer.entries[index].path;
}

OfferedEntries& offered_entries() {
    static OfferedEntries* const entries = new OfferedEntries;
    return *entries;
}

}  // namespace trovex::browsing
