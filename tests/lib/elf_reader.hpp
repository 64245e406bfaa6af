// Reads what a shared object or executable exports, needs and maps, straight from
// its ELF tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ExportedSymbol {
    std::string name;
    unsigned type;  // STT_OBJECT, STT_FUNC, ...
    std::uint64_t size;
    bool writable;  // defined in a writable section
};

struct DynamicInfo {
    std::vector<ExportedSymbol> exports;  // defined symbols visible to dlsym
    std::vector<std::string> imports;     // undefined symbols, bound by the dynamic loader
    std::vector<std::string> needed;      // DT_NEEDED libraries
    std::uint64_t flags = 0;              // DT_FLAGS, 0 when absent
    std::uint64_t flags_1 = 0;            // DT_FLAGS_1, 0 when absent
};

std::optional<DynamicInfo> read_dynamic_info(const std::string& path);

// The names of the symbols defined in the full symbol table, local ones included;
// none in a stripped file.
std::optional<std::vector<std::string>> read_defined_symbol_names(const std::string& path);

// One program header.
struct Segment {
    unsigned type;   // PT_LOAD, PT_GNU_RELRO, ...
    unsigned flags;  // PF_R, PF_W, PF_X
    std::uint64_t address;
    std::uint64_t memory_size;
};

// One section that occupies memory in the running process.
struct LoadedSection {
    std::string name;
    std::uint64_t address;
    std::uint64_t size;
    bool executable;  // holds instructions
};

struct MemoryLayout {
    unsigned file_type;  // ET_DYN for a shared object or a position-independent executable
    std::vector<Segment> segments;
    std::vector<LoadedSection> sections;
};

std::optional<MemoryLayout> read_memory_layout(const std::string& path);
