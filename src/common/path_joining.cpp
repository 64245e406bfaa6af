/*
 * Builds the path in a new string: "/a" and "b" give "/a/b", and so do "/a/" and "b".
 */
#include "common/common.hpp"

namespace trovex {

std::string join_path(std::string_view directory, std::string_view name) {
    if (name.starts_with('/')) return std::string(name);
    std::string path(directory);
    if (!path.empty() && !path.ends_with('/')) path.push_back('/');
    path.append(name);
    return path;
}

}  // namespace trovex
