// Texts of operating-system errors as the log set-up and the writer report them.
#pragma once

#include <string>

#include "common/file_opening.hpp"

namespace trovex::logging_detail {

// The structured form "Os { code: 2, kind: NotFound, message: \"...\" }".
std::string os_error_record(int code);

// The name of the kind of error that `code` stands for, "Uncategorized" when none fits.
const char* os_error_kind(int code);

// The structured form of a failed opening: os_error_record for the system's error,
// "Error { kind: InvalidInput, message: \"...\" }" for a path or a file refused.
std::string open_failure_record(const FileOpenFailure& failure);

}  // namespace trovex::logging_detail
