// libFuzzer target: reading a plugin library's loader header from any bytes.
// It must never crash, read outside the bytes or hang, and a version text it
// returns must be no longer than a header's can be and made of the file's own
// bytes, one run of them as they stand in the file, followed by the zeros a
// loader fills a segment with past its bytes in the file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "loader_header_reading.hpp"
#include "memory_file_bytes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    trovex::check_config::MemoryFileBytes file(std::string_view(reinterpret_cast<const char*>(data), size));
    const trovex::check_config::HeaderReading reading = trovex::check_config::read_loader_header(file);
    if (const auto* version = std::get_if<trovex::check_config::VersionText>(&reading)) {
        if (version->text.size() > 256) __builtin_trap();
        const std::string_view text = version->text;
        const std::string_view from_file = text.substr(0, text.find_last_not_of('\0') + 1);
        if (std::string_view(reinterpret_cast<const char*>(data), size).find(from_file) == std::string_view::npos)
            __builtin_trap();
    }
    return 0;
}
