#include "loader.hpp"

#include "layout_check.hpp"
#include "version_rule.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <string_view>

namespace launcher_sim {
namespace {

constexpr char MAGIC[] = "abi stable library for Rust     ";
static_assert(sizeof MAGIC == 33);
constexpr std::uint32_t ABI_MAJOR = 0;
constexpr std::uint32_t ABI_MINOR = 11;

std::optional<std::string> check_abi_header(const LibHeader& header) {
    if (std::memcmp(header.magic, MAGIC, 32) != 0) return "the identification text differs";
    if (header.abi_major != ABI_MAJOR || header.abi_minor != ABI_MINOR)
        return "abi version " + std::to_string(header.abi_major) + "." + std::to_string(header.abi_minor) +
               ", expected 0.11";
    return std::nullopt;
}

std::optional<LoadError> check_version(const RStr& version_strings, const Interface& interface) {
    if (version_strings.text == nullptr) return LoadError{"ParseVersionError", "the version text has a null address"};
    return check_version_text(std::string_view(version_strings.text, version_strings.length), interface.host_version);
}

// [loader] The module slot: an existing table is used as it is; otherwise the
// constructor runs once under the slot's lock.
std::variant<const void*, LoadError> initialise_module(LibHeader& header) {
    std::atomic_ref<const void*> slot(header.entry_table);
    if (const void* module = slot.load(std::memory_order_acquire)) return module;
    if (header.lock_vtable == nullptr || header.lock_vtable->lock == nullptr || header.lock_vtable->unlock == nullptr)
        return LoadError{"RootModule", "the module slot has no lock operations"};
    header.lock_vtable->lock(&header.lock);
    const void* module = slot.load(std::memory_order_acquire);
    std::optional<LoadError> error;
    if (module == nullptr) {
        if (header.constructor == nullptr) {
            error = LoadError{"RootModule", "the header has no constructor"};
        } else {
            const RootModuleResult result = header.constructor();
            if (result.tag == 0 && result.payload.entry_table != nullptr) {
                module = result.payload.entry_table;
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

std::variant<LoadedPlugin, LoadError> load_plugin(const std::string& path, const Interface& interface) {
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
    if (auto error = check_version(header->version_strings, interface)) return *error;
    std::string layout_step = "not described";
    if (header->layout_tag == 0) {
        if (header->layout == nullptr) return LoadError{"AbiInstability", "the layout is marked present but null"};
        if (auto difference = find_layout_difference(header->layout, interface.expected_graph))
            return LoadError{"AbiInstability", *difference};
        layout_step = "checked";
    } else if (header->layout_tag != 1) {
        // The loader compares only a layout marked present; any other tag is taken as absent.
        layout_step = "not compared: its tag " + std::to_string(header->layout_tag) + " is neither present nor absent";
    }
    auto entry_table = initialise_module(*header);
    if (auto* error = std::get_if<LoadError>(&entry_table)) return *error;
    return LoadedPlugin{handle, header, std::get<const void*>(entry_table), &interface, std::move(layout_step)};
}

std::optional<std::string> read_version_text(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return std::nullopt;
    const auto* header = static_cast<const LibHeader*>(dlsym(handle, HEADER_SYMBOL));
    if (header == nullptr || check_abi_header(*header) || header->version_strings.text == nullptr) return std::nullopt;
    return std::string(header->version_strings.text, header->version_strings.length);
}

std::variant<const void*, LoadError> module_operation(const LoadedPlugin& plugin, unsigned index) {
    const std::string_view name = plugin.interface->operation_names.at(index);
    std::uint64_t bitmap = 0;  // re-read on every call, as the launcher does
    std::memcpy(&bitmap, plugin.entry_table, sizeof bitmap);
    if ((bitmap & plugin.interface->operations_mask & (std::uint64_t{1} << index)) == 0)
        return LoadError{"MissingField", "Attempting to access nonexistent field " + std::string(name)};
    const void* operation = nullptr;
    std::memcpy(&operation, static_cast<const char*>(plugin.entry_table) + 16 + 8 * index, sizeof operation);
    if (operation == nullptr) return LoadError{"MissingField", "the field " + std::string(name) + " is null"};
    return operation;
}

}  // namespace launcher_sim
