/*
 * Loads the plugin library with dlopen, takes the root layout's pointer out of its exported header
 * and walks from there to further layouts. Each step reads a getter function from a layout's table
 * and calls it. The pointers gathered in PluginGraph stay usable because nothing closes the
 * library handle.
 */
#include "loaded_plugin.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "binary_offsets.hpp"

namespace layout_test {
namespace off = launcher_sim::layout::offsets;

namespace {

using LayoutGetter = const void* (*)();

constexpr std::size_t HEADER_LAYOUT_POINTER = 96;

LoadedPlugin load() {
    // The launcher's own flags; the library stays loaded for the process.
    void* handle = dlopen(TROVEX_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
    // ADD_FAILURE only records the failure and lets the code run on; a null handle then gives a
    // null header, and the abort below ends the process.
    if (handle == nullptr) ADD_FAILURE() << dlerror();
    void* header = handle ? dlsym(handle, "_1as_0lib_1header_0root_bmodule_bloader") : nullptr;
    if (header == nullptr) {
        ADD_FAILURE() << "no header in " << TROVEX_LIBRARY;
        std::abort();
    }
    LoadedPlugin plugin{static_cast<const unsigned char*>(header), {}};
    PluginGraph& graph = plugin.graph;
    graph.root = read_value<const void*>(header, HEADER_LAYOUT_POINTER);
    // Parents must be filled before their children: match_vector is slot 0 of poll_result, for
    // example, and a swapped order would read through a null pointer.
    graph.plugin = slot_layout(graph.root, 0);
    graph.function_pointer = slot_layout(graph.plugin, 0);
    graph.rstring = slot_layout(graph.plugin, 1);
    graph.poll_result = slot_layout(graph.plugin, 4);
    graph.match = slot_layout(graph.plugin, 5);
    graph.optional_rstring = slot_layout(graph.match, 1);
    graph.match_vector = slot_layout(graph.poll_result, 0);
    graph.non_null_match = slot_layout(graph.match_vector, 0);
    const void* byte_vector = slot_layout(graph.rstring, 0);
    graph.phantom_u8 = slot_layout(byte_vector, 3);
    graph.vector_table = slot_layout(slot_layout(byte_vector, 2), 0);
    graph.mutable_reference = slot_layout(graph.vector_table, 3);
    graph.byte_array = slot_layout(slot_layout(graph.vector_table, 1), 1);
    return plugin;
}

}  // namespace

const LoadedPlugin& loaded_plugin() {
    static const LoadedPlugin plugin = load();
    return plugin;
}

const void* mono_of(const void* layout) { return read_value<const void*>(layout, off::type_layout::MONO); }

const void* shared_vars_of(const void* layout) {
    return read_value<const void*>(layout, off::type_layout::SHARED_VARS);
}

const void* slot_getter(const void* layout, std::size_t position) {
    const void* getters = read_value<const void*>(shared_vars_of(layout), off::shared_vars::TYPE_LAYOUTS);
    // The table holds 8-byte function pointers, so position 3 lies at byte 24; the caller keeps
    // `position` within the table.
    return read_value<const void*>(getters, 8 * position);
}

const void* slot_layout(const void* layout, std::size_t position) {
    const void* getters = read_value<const void*>(shared_vars_of(layout), off::shared_vars::TYPE_LAYOUTS);
    return read_value<LayoutGetter>(getters, 8 * position)();
}

}  // namespace layout_test
