// Texts of operating-system errors as the log set-up and the writer report them.
#pragma once

#include <string>

namespace trovex::logging_detail {

// The structured form "Os { code: 2, kind: NotFound, message: \"...\" }".
std::string os_error_record(int code);

// The name of the kind of error that `code` stands for, "Uncategorized" when none fits.
const char* os_error_kind(int code);

}  // namespace trovex::logging_detail
