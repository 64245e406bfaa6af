#include "name_index/index_contents.hpp"

#include <cstring>

namespace trovex::name_index {
namespace {

std::uint64_t aligned(std::uint64_t offset) {
    return (offset + SECTION_ALIGNMENT - 1) / SECTION_ALIGNMENT * SECTION_ALIGNMENT;
}

template <class Record>
bool same_records(std::string_view bytes, const std::vector<Record>& records) {
    return bytes.size() == records.size() * sizeof(Record) &&
           (records.empty() || std::memcmp(bytes.data(), records.data(), bytes.size()) == 0);
}

}  // namespace

FileHeader header_of(const IndexContents& contents) {
    FileHeader header{};
    std::memcpy(header.magic, MAGIC, sizeof MAGIC);
    header.format_version = FORMAT_VERSION;
    header.byte_order = BYTE_ORDER_MARK;
    header.rules_offset = HEADER_SIZE;
    header.rules_size = contents.rules.size();
    header.directories_offset = aligned(header.rules_offset + header.rules_size);
    header.directory_count = contents.directories.size();
    header.entries_offset = header.directories_offset + header.directory_count * DIRECTORY_RECORD_SIZE;
    header.entry_count = contents.entries.size();
    header.kinds_offset = aligned(header.entries_offset + header.entry_count * ENTRY_RECORD_SIZE);
    header.names_offset = aligned(header.kinds_offset + header.entry_count);
    header.names_size = contents.names.size();
    header.file_size = header.names_offset + header.names_size;
    header.root_count = contents.root_count;
    header.unreadable_directories = contents.unreadable_directories;
    header.left_out = contents.left_out;
    return header;
}

std::uint64_t file_size_of(const IndexContents& contents) { return header_of(contents).file_size; }

bool holds_exactly(const IndexView& view, const IndexContents& contents) {
    const FileHeader header = header_of(contents);
    if (view.file_size() != header.file_size || view.root_count() != header.root_count ||
        view.unreadable_directories() != header.unreadable_directories || view.left_out() != header.left_out ||
        view.rules_section() != contents.rules || view.names() != contents.names)
        return false;
    return same_records(view.section(header.directories_offset, header.directory_count * DIRECTORY_RECORD_SIZE),
                        contents.directories) &&
           same_records(view.section(header.entries_offset, header.entry_count * ENTRY_RECORD_SIZE),
                        contents.entries) &&
           same_records(view.section(header.kinds_offset, header.entry_count), contents.kinds);
}

}  // namespace trovex::name_index
