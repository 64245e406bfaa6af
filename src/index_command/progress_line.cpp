/*
 * Keeps one line on standard error that each update overwrites, at most ten times a second, and
 * measures the time since it was made, whether shown or not.
 */
#include "index_command/progress_line.hpp"

#include <cstdio>
#include <string>

#include "name_index/index_texts.hpp"

namespace trovex::index_command {

// last_ starts at the start time, so a walk that ends within 100 ms shows no line.
ProgressLine::ProgressLine(bool shown) : shown_(shown), start_(Clock::now()), last_(start_) {}

void ProgressLine::update(std::uint64_t entries, std::uint64_t directories) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", elapsed_seconds());
    // The return goes back over the old line, and the closing sequence erases what a longer one
    // left.
    const std::string line = "\rindexing: " + name_index::with_thousands(entries) + " entries, " +
                             name_index::with_thousands(directories) + " directories, " + seconds + "\033[K";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    written_ = true;
}

void ProgressLine::clear() {
    if (!written_) return;
    std::fputs("\r\033[K", stderr);
    written_ = false;
}

double ProgressLine::elapsed_seconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

}  // namespace trovex::index_command
