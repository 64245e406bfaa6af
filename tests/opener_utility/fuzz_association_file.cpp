// libFuzzer target: what `trovex` reads of the associations files, on any bytes:
// a file's content, and the desktop names that place the desktop-specific
// files. It must never crash; a file found unreadable must give a failure of
// one line; every desktop-specific file must lie in its place, named by a
// lower-case desktop name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "association_files.hpp"
#include "failure.hpp"

namespace {

bool is_lower_desktop_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

void check_places(const std::string& current_desktop) {
    using trovex::opener_utility::BaseDirectories;
    const BaseDirectories directories{"/home/ana/.config", {"/etc/xdg"}, "/home/ana/.local/share", {"/usr/share"},
                                      current_desktop};
    const std::string_view places[] = {"/home/ana/.config/", "/etc/xdg/", "/home/ana/.local/share/applications/",
                                       "/usr/share/applications/"};
    std::size_t place = 0;
    for (const std::string& file : trovex::opener_utility::association_files(directories)) {
        if (place == std::size(places) || !file.starts_with(places[place])) __builtin_trap();
        const std::string_view name = std::string_view(file).substr(places[place].size());
        if (name == "mimeapps.list") {
            ++place;
            continue;
        }
        constexpr std::string_view ending = "-mimeapps.list";
        if (!name.ends_with(ending) || !is_lower_desktop_name(name.substr(0, name.size() - ending.size())))
            __builtin_trap();
    }
    if (place != std::size(places)) __builtin_trap();
}

}  // namespace

// The input: the file's content, then after a NUL line (a line holding only a
// NUL) the value of XDG_CURRENT_DESKTOP.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view separator("\n\0\n", 3);
    const std::size_t split = input.find(separator);
    const std::string_view content = input.substr(0, split);
    if (split != std::string_view::npos) check_places(std::string(input.substr(split + separator.size())));

    const auto problem = trovex::opener_utility::association_content_problem(content);
    if (!problem) return 0;
    const std::string reason = trovex::opener_utility::association_file_reason("/home/ana/.config/mimeapps.list", *problem);
    const trovex::opener_utility::Failure failure = trovex::opener_utility::target_failure(3, "a.txt", reason);
    if (failure.line.find('\n') != failure.line.size() - 1 || failure.line.find('\r') != std::string::npos)
        __builtin_trap();
    return 0;
}
