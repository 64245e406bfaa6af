// libFuzzer target: an Exec line of any bytes, with any target and entry values,
// filled in and split. It must never crash, a line that splits must give words,
// and a line without field codes must stand for the same words as with " %f"
// appended, as GIO gives a line without any code the local file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exec_line.hpp"

namespace {

// The next field of `input`, up to a NUL or the end.
std::string next_field(std::string_view& input) {
    const std::size_t end = input.find('\0');
    std::string field(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return field;
}

}  // namespace

// The input: a byte of choices, then the Exec line, the address, the path, the
// icon and the name, separated by NULs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choices = data[0];
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string exec = next_field(input);
    trovex::opener_utility::ExecValues values;
    values.uri = next_field(input);
    std::string path = next_field(input);
    if ((choices & 1u) != 0) values.path = path;
    values.passes_addresses = (choices & 2u) != 0;
    std::string icon = next_field(input);
    if ((choices & 4u) != 0) values.icon = icon;
    if ((choices & 8u) != 0) values.name = next_field(input);
    if ((choices & 16u) != 0) values.desktop_file = "/usr/share/applications/entry.desktop";

    const auto words = trovex::opener_utility::expand_exec(exec, values);
    if (words && words->empty()) __builtin_trap();
    if (values.path && exec.find('%') == std::string::npos) {
        if (trovex::opener_utility::expand_exec(exec + " %f", values) != words) __builtin_trap();
    }
    return 0;
}
