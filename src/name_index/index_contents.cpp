/*
 * Computes where each section of an index file lies and compares an existing file with contents
 * held in memory. header_of is the one place where the layout is worked out: file_size_of takes
 * its final sum, and holds_exactly looks up each section at its offsets.
 */
#include "name_index/index_contents.hpp"

#include <algorithm>
#include <cstring>

namespace trovex::name_index {
namespace {

// Rounds up to the next multiple: if the alignment were 8, 13 would become 16 and 16 would stay
// 16.
std::uint64_t aligned(std::uint64_t offset) {
    return (offset + SECTION_ALIGNMENT - 1) / SECTION_ALIGNMENT * SECTION_ALIGNMENT;
}

constexpr std::uint64_t COMPARED_AT_ONCE = 4 * 1024 * 1024;

// Compares the file's `size` bytes from `offset` with `expected`, a part at a
// time, each part handed to `pages_done` once compared.
bool same_bytes(const IndexView& view, std::uint64_t offset, const void* expected, std::uint64_t size,
                const PagesDone& pages_done) {
    const std::string_view found = view.section(offset, size);
    if (found.size() != size) return false;
    const auto* bytes = static_cast<const char*>(expected);
    // A section of 10 MiB goes in parts of 4, 4 and 2 MiB, so finished pages can be let go along
    // the way. A size of 0 runs no pass and counts as equal. The ranges reported are offsets in
    // the file, not in the section.
    for (std::uint64_t at = 0; at < size; at += COMPARED_AT_ONCE) {
        const std::uint64_t part = std::min(COMPARED_AT_ONCE, size - at);
        if (std::memcmp(found.data() + at, bytes + at, part) != 0) return false;
        if (pages_done) pages_done(offset + at, offset + at + part);
    }
    return true;
}

}  // namespace

FileHeader header_of(const IndexContents& contents) {
    // Starts from zeros, so a field not set below has a fixed value when holds_exactly compares
    // the header as raw bytes.
    FileHeader header{};
    std::memcpy(header.magic, MAGIC, sizeof MAGIC);
    header.format_version = FORMAT_VERSION;
    header.byte_order = BYTE_ORDER_MARK;
    header.rules_offset = HEADER_SIZE;
    header.rules_size = contents.rules.size();
    header.directories_offset = aligned(header.rules_offset + header.rules_size);
    header.directory_count = contents.directories.size();
    // Entries follow the directories without rounding, and fill_new_file likewise writes no
    // padding there; the two must change together.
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

bool holds_exactly(const IndexView& view, const IndexContents& contents, const PagesDone& pages_done) {
    const FileHeader header = header_of(contents);
    // The size is the cheapest test and rules out most work on a file of another length; after it,
    // the chain stops at the first section that differs.
    if (view.file_size() != header.file_size) return false;
    return same_bytes(view, 0, &header, sizeof header, {}) &&
           same_bytes(view, header.rules_offset, contents.rules.data(), contents.rules.size(), {}) &&
           same_bytes(view, header.directories_offset, contents.directories.data(),
                      header.directory_count * DIRECTORY_RECORD_SIZE, pages_done) &&
           same_bytes(view, header.entries_offset, contents.entries.data(), header.entry_count * ENTRY_RECORD_SIZE,
                      pages_done) &&
           same_bytes(view, header.kinds_offset, contents.kinds.data(), header.entry_count, pages_done) &&
           same_bytes(view, header.names_offset, contents.names.data(), header.names_size, pages_done);
}

}  // namespace trovex::name_index
