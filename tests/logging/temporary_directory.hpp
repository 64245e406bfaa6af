// A fresh directory for one test's log files, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace trovex::logging_detail {

class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "trovex-log-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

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
