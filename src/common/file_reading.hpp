// Reading a whole outside file within bounds: no wait on a FIFO or a device,
// nothing but a regular file, and never more than a limit of bytes in memory.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <variant>

namespace trovex {

// No file at the path, nor any directory on the way to one.
struct NoFile {};

// Why a file is there but cannot be read.
struct UnreadableFile {
    std::string reason;
};

// The bytes of a file, and its status when it was opened.
struct FileContent {
    struct stat status;
    std::string bytes;
};

// [any thread] The whole content of the regular file at `path`, opened as
// open_regular_file opens it; a file larger than `limit` bytes counts as
// unreadable, "larger than N MiB".
std::variant<FileContent, NoFile, UnreadableFile> read_regular_file_within(const std::string& path, std::size_t limit);

}  // namespace trovex
