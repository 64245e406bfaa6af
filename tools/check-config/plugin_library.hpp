// The system's side of the plugin library check: listing a directory, and
// loading a library to read the version text of its loader header.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace trovex::check_config {

// The name under which a plugin library exports its loader header.
inline constexpr char HEADER_SYMBOL[] = "_1as_0lib_1header_0root_bmodule_bloader";

// The header's version text, as the library holds it.
struct VersionText {
    std::string text;
};

// The library cannot be loaded; the dynamic loader's text says why.
struct NotLoaded {
    std::string reason;
};

// The library has no loader header; the dynamic loader's text says so.
struct NoHeader {
    std::string reason;
};

// The header's version text lies outside the library, so it is not read.
struct UnreadableVersion {
    std::string reason;
};

using HeaderReading = std::variant<VersionText, NotLoaded, NoHeader, UnreadableVersion>;

// The names in `directory` (without "." and ".."), or the system error of listing it.
std::variant<std::vector<std::string>, int> directory_entries(const std::string& directory);

// Loads the library at `path` (its constructors run, nothing of it is called)
// and copies its header's version text; unloads it again.
HeaderReading read_header_version(const std::string& path);

}  // namespace trovex::check_config
