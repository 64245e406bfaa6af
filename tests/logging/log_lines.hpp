// Log file lines as the tests compare them, without their timestamps.
#pragma once

#include <string>
#include <vector>

namespace trovex::logging_detail {

// The lines of a log file without their timestamps (dim sequence, 27 characters,
// reset sequence), each with its line feed.
inline std::vector<std::string> lines_without_timestamps(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find("\n\x1b[2m", start);
        const std::size_t next = end == std::string::npos ? content.size() : end + 1;
        const std::string line = content.substr(start, next - start);
        lines.push_back(line.starts_with("\x1b[2m") ? line.substr(4 + 27 + 4) : line);
        start = next;
    }
    return lines;
}

}  // namespace trovex::logging_detail
