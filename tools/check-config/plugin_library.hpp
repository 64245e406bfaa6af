// The system's side of the plugin library check: listing a directory, and
// reading the version text of a library's loader header from its file.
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

// The file is not a library that the launcher could load, or cannot be read.
struct NotLoaded {
    std::string reason;
};

// The library exports no loader header.
struct NoHeader {
    std::string reason;
};

// The library exports a header whose version text cannot be read from the file:
// the header or the text lies outside the library, or a table is damaged.
struct UnreadableHeader {
    std::string reason;
};

using HeaderReading = std::variant<VersionText, NotLoaded, NoHeader, UnreadableHeader>;

// The names in `directory` (without "." and ".."), or the system error of listing it.
std::variant<std::vector<std::string>, int> directory_entries(const std::string& directory);

// Reads the version text of the header of the library at `path` from the file,
// loading nothing: none of its code runs. Never waits on a FIFO or a device.
HeaderReading read_header_version(const std::string& path);

}  // namespace trovex::check_config
