// An index as it is built in memory: the sections of the file, record for
// record, ready to be written out whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "name_index/index_format.hpp"
#include "name_index/index_view.hpp"

namespace trovex::name_index {

struct IndexContents {
    std::string rules;  // the rules section, as encoded_rules() makes it
    std::uint32_t root_count = 0;
    std::vector<DirectoryRecord> directories;
    std::vector<EntryRecord> entries;
    std::vector<EntryKind> kinds;  // one per entry
    std::string names;
    std::uint32_t unreadable_directories = 0;
    std::uint32_t left_out = 0;
};

// The header of the file that holds `contents`: its sections laid out in order.
FileHeader header_of(const IndexContents& contents);

// Told a range of the file, from one offset to another, that is read no more,
// so that its pages can be let go.
using PagesDone = std::function<void(std::uint64_t from, std::uint64_t to)>;

// Whether the file seen by `view` holds exactly `contents`, byte for byte;
// each part compared is handed to `pages_done`, when given.
bool holds_exactly(const IndexView& view, const IndexContents& contents, const PagesDone& pages_done = {});

// The size of the file that holds `contents`.
std::uint64_t file_size_of(const IndexContents& contents);

}  // namespace trovex::name_index
