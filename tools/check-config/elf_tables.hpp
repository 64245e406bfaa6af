// The tables of a 64-bit ELF shared library of this machine, read from its file
// with bounded reads: its loadable segments, its sections, and its memory as
// the dynamic loader maps it.
#pragma once

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "loader_header_reading.hpp"

namespace trovex::check_config {

struct ElfTables {
    std::vector<Elf64_Phdr> loadable_segments;  // PT_LOAD, in file order
    std::vector<Elf64_Shdr> sections;
};

// The library's tables, or why the launcher could not load the file at all.
std::variant<ElfTables, NotLoaded> read_elf_tables(FileBytes& file);

// The `size` bytes at the link-time `address`, as loaded: from the file within
// a segment's file part, zero beyond it; nothing unless one segment holds them all.
std::optional<std::string> read_memory(FileBytes& file, const ElfTables& tables, std::uint64_t address,
                                       std::size_t size);

// The `count` records of type Record at `offset`, read a few thousand at a
// time, each given to `use` until it returns true. False when the file ends first.
template <class Record, class Use>
bool for_each_record(FileBytes& file, std::uint64_t offset, std::uint64_t count, Use use) {
    constexpr std::uint64_t RECORDS_PER_READ = 4096;
    for (std::uint64_t done = 0; done < count;) {
        const std::uint64_t batch = std::min(count - done, RECORDS_PER_READ);
        if (offset > UINT64_MAX - done * sizeof(Record)) return false;
        const std::optional<std::string> bytes =
            file.read(offset + done * sizeof(Record), static_cast<std::size_t>(batch * sizeof(Record)));
        if (!bytes) return false;
        for (std::uint64_t k = 0; k < batch; ++k) {
            Record record;
            std::memcpy(&record, bytes->data() + k * sizeof(Record), sizeof record);
            if (use(record)) return true;
        }
        done += batch;
    }
    return true;
}

}  // namespace trovex::check_config
