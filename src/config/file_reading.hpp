// The thin POSIX layer under the configuration file: reading a whole small file.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace trovex::config_detail {

// The most a configuration file may hold: far more than a record of two fields
// needs, and little enough that reading it can never exhaust memory.
inline constexpr std::size_t CONFIG_FILE_SIZE_LIMIT = 1024 * 1024;

// Why the file was not read, in words: the cause of an `Unreadable`.
struct ReadFailure {
    std::string cause;
};

// Reads all of the regular file at `path` without ever waiting on a FIFO or a
// device, refusing one that holds more than CONFIG_FILE_SIZE_LIMIT bytes.
std::variant<std::string, ReadFailure> read_whole_file(const std::string& path);

}  // namespace trovex::config_detail
