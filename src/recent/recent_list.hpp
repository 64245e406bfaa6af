// The desktop's list of recently used files, as the plugin keeps it: the local
// files it names, newest first, each once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "recent/list_file.hpp"

namespace trovex::recent {

// The name of the list in the user's data directory.
inline constexpr std::string_view LIST_FILE_NAME = "recently-used.xbel";

// One local file of the list and when it was last used.
struct RecentFile {
    std::string path;         // absolute, byte for byte
    std::int64_t used_at = 0;  // microseconds since 1970
};

// The local files that the bytes of a list name, and the parser's own reading
// of the bytes, freed when the last holder of `parse_tree` lets it go.
struct ParsedList {
    std::vector<RecentFile> files;
    std::shared_ptr<const void> parse_tree;
};

// The parse of the bytes of a list, or why the bytes are no list.
using ListParser = std::function<std::variant<ParsedList, std::string>(std::string_view bytes)>;

class RecentList {
public:
    // Newest first (of equal times, the later in `files` first), each path once
    // with its newest use; paths without a name ("/") are left out.
    explicit RecentList(std::vector<RecentFile> files);

    std::size_t size() const { return files_.size(); }
    const std::string& path(std::size_t index) const { return files_[index].path; }
    // The last component of the path.
    std::string_view name(std::size_t index) const;

private:
    std::vector<RecentFile> files_;
};

// What one reading of the list file gave.
struct ListReading {
    std::optional<FileIdentity> identity;  // of the file read; nothing when there is none
    std::shared_ptr<const RecentList> list;  // empty when there is no file or it cannot be used
    std::optional<std::string> problem;     // why a file that is there cannot be used
    // The bytes and the parser's reading of them, no longer needed: freeing them
    // takes a tenth of the parse, which a caller in a hurry does after answering.
    std::shared_ptr<const void> leftovers;
};

// [any thread] Reads the list at `path` within LIST_SIZE_LIMIT and parses it with `parse`.
ListReading read_recent_list(const std::string& path, const ListParser& parse);

}  // namespace trovex::recent
