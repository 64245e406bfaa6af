// The thin POSIX layer under the configuration file: reading a whole file.
#pragma once

#include <string>
#include <variant>

namespace trovex::config_detail {

// A failed system call, by its error number.
struct SystemError {
    int number;
};

// Reads all of the file at `path`, which holds no zero byte.
std::variant<std::string, SystemError> read_whole_file(const std::string& path);

}  // namespace trovex::config_detail
