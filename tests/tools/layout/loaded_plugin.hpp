// The built plugin, loaded once per test process as the launcher loads it, and
// the layouts of its graph that the tests look at, found through the slots the
// launcher's dump lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace layout_test {

struct PluginGraph {
    const void* root;                     // L1 PrefixRef<'a, Plugin>
    const void* plugin;                   // L2
    const void* function_pointer;         // L3
    const void* rstring;                  // L4
    const void* poll_result;              // L7
    const void* match;                    // L8
    const void* match_vector;             // L11 RVec<Match>
    const void* optional_rstring;         // L12
    const void* phantom_u8;               // L18
    const void* non_null_match;           // L19
    const void* vector_table;             // L23
    const void* byte_array;               // L30 [u8;16]
    const void* mutable_reference;        // L27 RMut<'a>
};

struct LoadedPlugin {
    const unsigned char* header;  // the exported LibHeader
    PluginGraph graph;
};

// Loads the plugin on first use; a failure to load fails the test.
const LoadedPlugin& loaded_plugin();

// Reads a value at a byte offset of the plugin's data.
template <class Value>
Value read_value(const void* base, std::size_t offset) {
    Value value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

// Views of the loader's binary records.
const void* mono_of(const void* layout);
const void* shared_vars_of(const void* layout);
const void* slot_getter(const void* layout, std::size_t position);  // the getter function's address
const void* slot_layout(const void* layout, std::size_t position);

}  // namespace layout_test
