// A file's bytes held in memory, for reading a loader header without a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "loader_header_reading.hpp"

namespace trovex::check_config {

class MemoryFileBytes final : public FileBytes {
public:
    explicit MemoryFileBytes(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::string> read(std::uint64_t offset, std::size_t size) override {
        if (offset > bytes_.size() || size > bytes_.size() - offset) return std::nullopt;
        return std::string(bytes_.substr(static_cast<std::size_t>(offset), size));
    }

private:
    std::string_view bytes_;
};

}  // namespace trovex::check_config
