// The interface-25 library with one fault introduced in its entry table, which
// only the interface-25 launcher's session notices.
#include <utility>

#include "lib/interface_25/entry_table.hpp"

extern "C" trovex::lib::LibraryHeader _1as_0lib_1header_0root_bmodule_bloader;

namespace {

namespace face = trovex::lib::interface_25;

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

__attribute__((constructor)) void introduce_fault() {
#if defined(FAULT_info_changes)
    header.construct = construction_with_changing_info;
#elif defined(FAULT_missing_get_matches_entry)
    header.construct = construction_without_get_matches;
#endif
}

}  // namespace
