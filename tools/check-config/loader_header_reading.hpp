// Reading a plugin library's loader header as the dynamic loader would find it,
// from the ELF tables of the file alone: every read bounded, any file refused
// with a reason rather than trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "plugin_library.hpp"

namespace trovex::check_config {

// The bytes of a file, read piece by piece.
class FileBytes {
public:
    virtual ~FileBytes() = default;
    // The `size` bytes at `offset`, or nothing when the file does not hold them all.
    virtual std::optional<std::string> read(std::uint64_t offset, std::size_t size) = 0;
};

// Finds the exported header in the dynamic symbol table, then the version text
// its address and length point to, following the relocation that sets that
// address. Reads at most a few tables of bounded size.
HeaderReading read_loader_header(FileBytes& file);

}  // namespace trovex::check_config
