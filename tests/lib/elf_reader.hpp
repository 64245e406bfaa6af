// Reads what a shared object exports and needs, straight from its ELF tables.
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
    std::vector<std::string> needed;      // DT_NEEDED libraries
};

std::optional<DynamicInfo> read_dynamic_info(const std::string& path);
