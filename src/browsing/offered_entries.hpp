// The entries offered lately as results, so that a selected one opens by the
// path it was offered for: a result carries only texts and a number across the
// launcher, and a name that is not UTF-8 does not survive as text.
#pragma once

#include <cstdint>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::browsing {

struct OfferedEntry {
    std::string title;
    std::string path;
};

class OfferedEntries {
public:
    // [query thread] Keeps the entries of one answer; entry k of them is known
    // by the returned number plus k.
    std::uint64_t offer(std::vector<OfferedEntry> entries);

    // [launcher thread] The path of the entry known by `id`, when it is still
    // kept and was offered with `title`.
    std::optional<std::string> path_for(std::uint64_t id, std::string_view title) const;

private:
    struct Answer {
        std::uint64_t serial;
        std::vector<OfferedEntry> entries;
    };

    static constexpr std::size_t ANSWERS_KEPT = 16;  // far more than a launcher shows before the next one

    mutable std::mutex lock_;
    std::array<Answer, ANSWERS_KEPT> answers_{};  // answer n in slot n % ANSWERS_KEPT
    std::uint64_t serial_ = 0;
};
// How many entries one answer may have: the highest browse limit fits.
inline constexpr std::uint64_t ENTRIES_PER_ANSWER = 1024;

// The process's own, never destroyed.
OfferedEntries& offered_entries();

}  // namespace trovex::browsing
