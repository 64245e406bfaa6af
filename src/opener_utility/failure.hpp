// The one line `trovex` writes on standard error when it fails, and the exit
// status that goes with it.
#pragma once

#include <string>
#include <string_view>

namespace trovex::opener_utility {

struct Failure {
    int exit_status;
    std::string line;  // begins "trovex: ", ends with a line feed
};

// A usage error: `problem`, and where to read more.
Failure usage_failure(std::string_view problem);

// A failure about `target` (shown quoted), for `reason`.
Failure target_failure(int exit_status, std::string_view target, std::string_view reason);

// Why a local file cannot be opened, from the error of looking it up.
std::string unreachable_file_reason(int error_number);

// No application opens files of `type`.
std::string no_application_reason(std::string_view type);

// No application handles addresses of `scheme`.
std::string no_scheme_handler_reason(std::string_view scheme);

// An associations file that cannot be read, so the application cannot be chosen.
std::string association_file_reason(std::string_view path, std::string_view detail);

// The application could not be chosen within `limit_seconds`.
std::string no_answer_reason(long long limit_seconds);

// The chosen application could not be started, as GIO tells.
std::string start_failure_reason(std::string_view name, std::string_view id, std::string_view detail);

// The line that tells why the list of recent files at `path` was left as it
// was; the opening itself went well.
std::string recent_list_line(std::string_view path, std::string_view detail);

}  // namespace trovex::opener_utility
