// The interface-25 library with one fault introduced while it loads: in its
// entry table, which only the interface-25 launcher's session notices, or in its
// version texts and layout graph, which the loader reads.
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "binary_offsets.hpp"
#include "boundary/strings.hpp"
#include "lib/interface_25/entry_table.hpp"
#include "plugin_patch.hpp"

extern "C" trovex::lib::LibraryHeader _1as_0lib_1header_0root_bmodule_bloader;

namespace {

namespace face = trovex::lib::interface_25;
using namespace trovex::boundary;

trovex::lib::LibraryHeader& header = _1as_0lib_1header_0root_bmodule_bloader;

face::PluginEntryTable* constructed_table(trovex::lib::ConstructionResult& result) {
    return const_cast<face::PluginEntryTable*>(static_cast<const face::PluginEntryTable*>(result.payload.table));
}

[[maybe_unused]] trovex::boundary::PluginDescription (*original_info)() = nullptr;

// Answers the icon as the name from the second call on: the provider would no
// longer find the plugin by its description.
[[maybe_unused]] trovex::boundary::PluginDescription changing_info() {
    static int calls = 0;
    trovex::boundary::PluginDescription description = original_info();
    if (++calls > 1) std::swap(description.name, description.icon);
    return description;
}

[[maybe_unused]] trovex::lib::ConstructionResult construction_with_changing_info() {
    trovex::lib::ConstructionResult result = face::construct_entry_table();
    original_info = constructed_table(result)->info;
    constructed_table(result)->info = changing_info;
    return result;
}

[[maybe_unused]] trovex::lib::ConstructionResult construction_without_get_matches() {
    trovex::lib::ConstructionResult result = face::construct_entry_table();
    constructed_table(result)->entry_bitmap = 0xB;
    return result;
}

[[maybe_unused]] FfiVector (*original_get_matches)(FfiString) = nullptr;

// Gives every result an icon, which results do not carry today.
[[maybe_unused]] FfiVector matches_with_icons(FfiString query) {
    FfiVector matches = original_get_matches(query);
    auto* items = static_cast<MatchItem*>(matches.buffer);
    for (std::uint64_t k = 0; k < matches.length; ++k)
        if (!items[k].icon.present()) items[k].icon = {OPTIONAL_PRESENT, make_string("text-x-generic")};
    return matches;
}

[[maybe_unused]] trovex::lib::ConstructionResult construction_with_icons() {
    trovex::lib::ConstructionResult result = face::construct_entry_table();
    original_get_matches = constructed_table(result)->get_matches;
    constructed_table(result)->get_matches = matches_with_icons;
    return result;
}

namespace off = launcher_sim::layout::offsets;

template <class Value>
[[maybe_unused]] Value value_at(const void* base, std::size_t offset) {
    Value value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

[[maybe_unused]] const void* slot_layout(const void* layout, std::size_t position) {
    const void* getters = value_at<const void*>(value_at<const void*>(layout, off::type_layout::SHARED_VARS),
                                                off::shared_vars::TYPE_LAYOUTS);
    return value_at<const void* (*)()>(getters, 8 * position)();
}

// The entry table's layout, and the layout of `Match` among its slots.
[[maybe_unused]] const void* entry_table_layout() { return slot_layout(header.constants.layout.layout, 0); }
[[maybe_unused]] const void* match_layout() {
    for (std::size_t position = 0;; ++position) {
        const void* layout = slot_layout(entry_table_layout(), position);
        const void* mono = value_at<const void*>(layout, off::type_layout::MONO);
        const std::string_view name(value_at<const char*>(mono, off::mono::NAME),
                                    value_at<std::uint16_t>(mono, off::mono::NAME_LENGTH));
        if (name == "Match") return layout;
    }
}

// The graph is read-only data: patched for the life of the process.
[[maybe_unused]] std::vector<layout_test::PluginPatch> patches;

[[maybe_unused]] void set_package_text(const void* layout, std::string_view text) {
    const trovex::lib::LoaderText replaced{text.data(), text.size()};
    const void* mono = value_at<const void*>(layout, off::type_layout::MONO);
    patches.push_back(layout_test::patch_value(mono, off::mono::ITEM_INFO + off::item_info::PACKAGE_AND_VERSION,
                                               replaced));
}

// Any address will do: the loader would read what it points at as a tag.
[[maybe_unused]] const std::uint64_t not_a_tag[4] = {};

__attribute__((constructor)) void introduce_fault() {
#if defined(FAULT_info_changes)
    header.construct = construction_with_changing_info;
#elif defined(FAULT_missing_get_matches_entry)
    header.construct = construction_without_get_matches;
#elif defined(FAULT_package_patch_past_u32)
    set_package_text(entry_table_layout(), "anyrun-interface;25.12.4294967296");
#elif defined(FAULT_layout_with_a_tag)
    patches.push_back(layout_test::patch_value(match_layout(), off::type_layout::TAG, &not_a_tag));
#elif defined(FAULT_results_with_icons_25)
    header.construct = construction_with_icons;
#elif defined(FAULT_versions_with_plus_signs)
    header.constants.version = {"+25.+12.0", 9};
    set_package_text(entry_table_layout(), "anyrun-interface;+25.+12.+0");
#endif
}

}  // namespace
