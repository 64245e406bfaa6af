#include "plugin_library.hpp"

#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace trovex::check_config {
namespace {

constexpr std::size_t VERSION_TEXT_OFFSET = 72;  // an address, then a length, in the header
constexpr std::uint64_t LONGEST_VERSION_TEXT = 256;

// The base address of the loaded object that holds `address`, or null when no
// loaded object does.
const void* object_holding(const void* address) {
    Dl_info info{};
    return ::dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// Whether `size` bytes from `start` lie in one loaded object, the one at `base`;
// a damaged header must not make the check read memory that is not there.
bool lies_in_object(const void* start, std::size_t size, const void* base) {
    const auto* first = static_cast<const char*>(start);
    return object_holding(first) == base && object_holding(first + size - 1) == base;
}

std::string dynamic_loader_error(const char* fallback) {
    const char* text = ::dlerror();
    return text != nullptr ? text : fallback;
}

HeaderReading read_version_from(const char* header) {
    const void* base = object_holding(header);
    if (base == nullptr || !lies_in_object(header, VERSION_TEXT_OFFSET + 16, base))
        return UnreadableVersion{"the header is cut short"};
    const char* text = nullptr;
    std::uint64_t length = 0;
    std::memcpy(&text, header + VERSION_TEXT_OFFSET, sizeof text);
    std::memcpy(&length, header + VERSION_TEXT_OFFSET + sizeof text, sizeof length);
    if (text == nullptr) return UnreadableVersion{"the version text has a null address"};
    if (length > LONGEST_VERSION_TEXT)
        return UnreadableVersion{"the version text is " + std::to_string(length) + " bytes long"};
    if (length > 0 && !lies_in_object(text, length, base))
        return UnreadableVersion{"the version text lies outside the library"};
    return VersionText{std::string(text, length)};
}

}  // namespace

std::variant<std::vector<std::string>, int> directory_entries(const std::string& directory) {
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr) return errno;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0) return error;
    return names;
}

HeaderReading read_header_version(const std::string& path) {
    ::dlerror();
    // Only our own libraries come here, and they have no constructors beyond the
    // C++ runtime's; RTLD_NOW also reports a symbol the library lacks.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return NotLoaded{dynamic_loader_error("dlopen failed")};
    const void* header = ::dlsym(handle, HEADER_SYMBOL);
    HeaderReading reading = header == nullptr ? HeaderReading{NoHeader{dynamic_loader_error("the header is null")}}
                                              : read_version_from(static_cast<const char*>(header));
    ::dlclose(handle);
    return reading;
}

}  // namespace trovex::check_config
