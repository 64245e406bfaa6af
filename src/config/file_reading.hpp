// The thin POSIX layer under the configuration file: reading a whole file and
// the C library's text of a system error.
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

// The C library's description of the error followed by " (os error N)".
std::string system_error_text(SystemError error);

}  // namespace trovex::config_detail
