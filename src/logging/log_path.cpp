/*
 * Joins by text alone, without touching the file system: "logs" and "a.log" give "logs/a.log".
 */
#include "logging/log_path.hpp"

namespace trovex::logging_detail {

std::string join_log_path(std::string_view directory, std::string_view log) {
    if (log.starts_with('/')) return std::string(log);
    std::string path(directory);
    if (!path.empty() && !path.ends_with('/')) path.push_back('/');
    path.append(log);
    return path;
}

}  // namespace trovex::logging_detail
