#include "loader.hpp"

#include "quoting.hpp"

#include <dlfcn.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace launcher_sim {
namespace {

constexpr char MAGIC[] = "abi stable library for Rust     ";
static_assert(sizeof MAGIC == 33);
constexpr std::uint32_t ABI_MAJOR = 0;
constexpr std::uint32_t ABI_MINOR = 11;
constexpr std::string_view HOST_INTERFACE_VERSION = "0.1.0";

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t patch;
};

bool parse_u32(std::string_view text, std::uint32_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Major and minor must be plain numbers; the patch is the first run of digits
// of the third part, 0 when there is none.
std::optional<Version> parse_version(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; parts.size() < 3;) {
        const std::size_t dot = parts.size() == 2 ? std::string_view::npos : text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    Version version{0, 0, 0};
    if (parts.size() < 2 || !parse_u32(parts[0], version.major) || !parse_u32(parts[1], version.minor))
        return std::nullopt;
    if (parts.size() == 3) {
        std::string_view patch = parts[2];
        const std::size_t first = patch.find_first_of("0123456789");
        if (first != std::string_view::npos) {
            patch.remove_prefix(first);
            const std::size_t end = patch.find_first_not_of("0123456789");
            if (!parse_u32(patch.substr(0, end), version.patch)) return std::nullopt;
        }
    }
    return version;
}

std::optional<std::string> check_abi_header(const LibHeader& header) {
    if (std::memcmp(header.magic, MAGIC, 32) != 0) return "the identification text differs";
    if (header.abi_major != ABI_MAJOR || header.abi_minor != ABI_MINOR)
        return "abi version " + std::to_string(header.abi_major) + "." + std::to_string(header.abi_minor) +
               ", expected 0.11";
    return std::nullopt;
}

std::optional<LoadError> check_version(const RStr& version_strings) {
    if (version_strings.text == nullptr) return LoadError{"ParseVersionError", "the version text has a null address"};
    const std::string_view text(version_strings.text, version_strings.length);
    if (!is_utf8(text)) return LoadError{"ParseVersionError", "the version text is not UTF-8"};
    const auto actual = parse_version(text);
    if (!actual) return LoadError{"ParseVersionError", "cannot parse \"" + std::string(text) + "\""};
    const Version expected = *parse_version(HOST_INTERFACE_VERSION);
    if (actual->major != expected.major || (expected.major == 0 && expected.minor > actual->minor))
        return LoadError{"IncompatibleVersionNumber",
                         "plugin interface " + std::string(text) + ", launcher " + std::string(HOST_INTERFACE_VERSION)};
    return std::nullopt;
}

// [loader] The module slot: an existing table is used as it is; otherwise the
// constructor runs once under the slot's lock.
std::variant<const PluginModule*, LoadError> initialise_module(LibHeader& header) {
    std::atomic_ref<const PluginModule*> slot(header.module);
    if (const PluginModule* module = slot.load(std::memory_order_acquire)) return module;
    if (header.lock_vtable == nullptr || header.lock_vtable->lock == nullptr || header.lock_vtable->unlock == nullptr)
        return LoadError{"RootModule", "the module slot has no lock operations"};
    header.lock_vtable->lock(&header.lock);
    const PluginModule* module = slot.load(std::memory_order_acquire);
    std::optional<LoadError> error;
    if (module == nullptr) {
        if (header.constructor == nullptr) {
            error = LoadError{"RootModule", "the header has no constructor"};
        } else {
            const RootModuleResult result = header.constructor();
            if (result.tag == 0 && result.payload.module != nullptr) {
                module = result.payload.module;
                slot.store(module, std::memory_order_release);
            } else if (result.tag == 0) {
                error = LoadError{"RootModule", "the constructor returned a null module"};
            } else if (result.tag == 1 && result.payload.error.tag == 1) {
                error = LoadError{"RootModule", "the constructor unwound"};
            } else {
                error = LoadError{"RootModule", "the constructor returned an error the launcher cannot read safely"};
            }
        }
    }
    header.lock_vtable->unlock(&header.lock);
    if (error) return *error;
    return module;
}

}  // namespace

std::variant<LoadedPlugin, LoadError> load_plugin(const std::string& path, LayoutCheck check_layout) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return LoadError{"OpenError", dlerror()};
    auto* header = static_cast<LibHeader*>(dlsym(handle, HEADER_SYMBOL));
    const auto refuse = [handle](LoadError error) {
        dlclose(handle);
        return error;
    };
    if (header == nullptr) return refuse({"GetSymbolError", std::string("no symbol ") + HEADER_SYMBOL});
    if (auto problem = check_abi_header(*header)) return refuse({"InvalidAbiHeader", *problem});
    if (auto problem = run_calling_convention_tests(header->c_abi_testing_fns))
        return refuse({"InvalidCAbi", *problem});
    // From here on the library stays loaded, as with the real loader.
    if (header->init_globals_with == nullptr) return LoadError{"InitGlobals", "the globals initialiser is missing"};
    static const HostGlobals host_globals{nullptr};
    header->init_globals_with(&host_globals);
    if (auto error = check_version(header->version_strings)) return *error;
    bool layout_checked = false;
    if (header->layout_tag == 0) {
        if (header->layout == nullptr) return LoadError{"AbiInstability", "the layout is marked present but null"};
        if (auto difference = check_layout(header->layout)) return LoadError{"AbiInstability", *difference};
        layout_checked = true;
    } else if (header->layout_tag != 1) {
        return LoadError{"AbiInstability", "the layout tag is neither present nor absent"};
    }
    auto module = initialise_module(*header);
    if (auto* error = std::get_if<LoadError>(&module)) return *error;
    return LoadedPlugin{handle, header, std::get<const PluginModule*>(module), layout_checked};
}

std::variant<const void*, LoadError> module_operation(const PluginModule* module, unsigned index) {
    static constexpr const char* NAMES[] = {"init", "info", "get_matches", "poll_matches", "handle_selection"};
    const std::uint64_t host_mask = 0x1F;
    if ((module->bitmap & host_mask & (std::uint64_t{1} << index)) == 0)
        return LoadError{"MissingField", std::string("Attempting to access nonexistent field ") + NAMES[index]};
    const void* operation = nullptr;
    std::memcpy(&operation, reinterpret_cast<const char*>(module) + 16 + 8 * index, sizeof operation);
    if (operation == nullptr) return LoadError{"MissingField", std::string("the field ") + NAMES[index] + " is null"};
    return operation;
}

}  // namespace launcher_sim
