// What the index's tests share: files made below a temporary directory, an
// index walked from them, and the index read back as sorted lines.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "name_index/index_file.hpp"
#include "name_index/index_view.hpp"
#include "name_index/index_walk.hpp"
#include "temporary_directory.hpp"

namespace trovex::name_index::testing {

inline void make_file(const std::string& path) {
    const int file = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (file < 0) throw std::runtime_error("cannot make " + path);
    ::close(file);
}

inline void make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + path);
}

inline void make_link(const std::string& target, const std::string& path) {
    if (::symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot link " + path);
}

// Sets the modification time of `path` to `seconds` after the epoch, as if it
// had been changed then: far enough back that its stamp vouches for it.
inline void set_modified(const std::string& path, std::int64_t seconds, long nanoseconds = 0) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

inline const char* kind_name(EntryKind kind) {
    switch (kind) {
        case EntryKind::Directory: return "directory";
        case EntryKind::File: return "file";
        case EntryKind::Link: return "link";
        case EntryKind::Other: return "other";
    }
    return "?";
}

// Every entry of `view` as "path kind", sorted; "damaged" in place of one that
// cannot be read.
inline std::vector<std::string> entry_lines(const IndexView& view) {
    std::vector<std::string> lines;
    for (std::uint32_t index = 0; index < view.entry_count(); ++index) {
        std::string line;
        const auto entry = view.entry(index);
        if (!entry || !view.append_path(index, line)) {
            lines.push_back("damaged");
            continue;
        }
        lines.push_back(line + " " + kind_name(entry->kind));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

inline std::vector<std::string> entry_lines(const IndexContents& contents, const std::string& scratch_file) {
    if (const auto problem = replace_index_file(scratch_file, contents)) throw std::runtime_error(*problem);
    auto mapped = MappedIndex::open(scratch_file);
    if (!std::holds_alternative<MappedIndex>(mapped)) throw std::runtime_error("cannot read " + scratch_file);
    return entry_lines(std::get<MappedIndex>(mapped).view());
}

inline IndexRules rules_for(std::string root) { return IndexRules{{std::move(root)}, {}, false}; }

inline std::span<const std::byte> bytes_of(const std::string& text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

}  // namespace trovex::name_index::testing
