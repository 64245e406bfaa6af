// What `trovex` asks the system directly: the current directory, whether a file
// exists, and the content of a small file read without waiting on it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace trovex::opener_utility {

// [main thread] The current directory, or nothing when it cannot be found.
std::optional<std::string> current_directory();

// [main thread] The system error of looking up `path` (following symbolic
// links), or nothing when there is a file.
std::optional<int> lookup_error(const std::string& path);

// No file at the path, nor any directory on the way to one.
struct NoFile {};

// Why a file is there but cannot be read.
struct UnreadableFile {
    std::string reason;
};

// [main thread] The whole content of the regular file at `path`, read without
// ever waiting on a FIFO or a device; a file larger than `limit` bytes counts
// as unreadable.
std::variant<std::string, NoFile, UnreadableFile> read_small_file(const std::string& path, std::size_t limit);

}  // namespace trovex::opener_utility
