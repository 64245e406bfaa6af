// libFuzzer target: the index reader on any bytes, and on the same bytes with
// the header's file size made right, so that damage inside the records gets
// past the header. Nothing may read outside the bytes or loop, and what is
// read must keep the promises of the reader: names without "/" or NUL, paths
// below their root and within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "name_index/index_format.hpp"
#include "name_index/index_view.hpp"

namespace {

using namespace trovex::name_index;

void check(bool promise) {
    if (!promise) std::abort();
}

void read_everything(const IndexView& view) {
    // The sweep and the reading of each entry agree.
    const bool sound = view.all_entries_sound();
    std::string path;
    for (std::uint32_t index = 0; index <= view.entry_count(); ++index) {
        const auto entry = view.entry(index);
        if (sound && index < view.entry_count()) check(entry.has_value());
        if (entry) check(!entry->name.empty() && entry->name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos);
        const auto parent = view.parent(index);
        if (parent) check(*parent < view.directory_count());
        for (const bool below_root : {false, true}) {
            path.clear();
            if (!view.append_path(index, path, below_root)) {
                check(path.empty());
                continue;
            }
            check(entry.has_value() && path.size() < MAX_PATH_BYTES);
            check(path.ends_with(entry->name));
            if (!below_root) check(path.starts_with(view.root_path(*parent < view.root_count() ? *parent : 0)) ||
                                   *parent >= view.root_count());
        }
    }
    for (std::uint32_t index = 0; index <= view.directory_count(); ++index) {
        const auto directory = view.directory(index);
        if (directory) check(directory->entries.first + std::uint64_t{directory->entries.count} <= view.entry_count());
        const auto subdirectories = view.subdirectories(index);
        if (subdirectories)
            check(subdirectories->first + std::uint64_t{subdirectories->count} <= view.directory_count());
        path.clear();
        (void)view.append_directory_path(index, path);
    }
    for (std::size_t offset = 0; offset <= view.names().size(); ++offset) {
        const auto found = view.entry_at_name_offset(offset);
        if (found) check(*found < view.entry_count());
    }
    (void)view.rules();
}

void read_bytes(const std::uint8_t* data, std::size_t size) {
    const auto view = IndexView::over(std::span(reinterpret_cast<const std::byte*>(data), size));
    if (const auto* sound = std::get_if<IndexView>(&view)) read_everything(*sound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_bytes(data, size);
    if (size >= HEADER_SIZE) {
        std::vector<std::uint8_t> repaired(data, data + size);
        const std::uint64_t file_size = size;
        std::memcpy(repaired.data() + offsetof(FileHeader, file_size), &file_size, sizeof file_size);
        read_bytes(repaired.data(), repaired.size());
    }
    return 0;
}
