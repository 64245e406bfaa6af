// The builder of an entry table's description (`Plugin`), which both
// interfaces use; they differ only in how a query's results are asked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "lib/shared/interface_graph.hpp"

namespace trovex::lib {

// The slots of every entry table's description: the function pointer, the
// text, the plugin's description, then the interface's own layouts, then the
// selection and its answer.
inline constexpr std::uint16_t TEXT_SLOT = 1;
inline constexpr std::uint16_t PLUGIN_INFO_SLOT = 2;
// The slot of the interface's own layout `index`.
constexpr std::uint16_t own_slot(std::uint16_t index) { return 3 + index; }

inline constexpr std::uint16_t NO_PARAMETER = 0xFFFF;

// One operation of an entry table: the slots of its one parameter and of its result.
struct EntryOperation {
    std::string_view name;
    std::uint16_t parameter = NO_PARAMETER;
    std::uint16_t result = RETURNS_UNIT;
};

namespace plugin_node {

// Constexpr, not consteval, for clang 14, as the boundary's helpers are.

// `own_count` layouts of the interface's own come before the selection's slot.
template <std::uint16_t own_count, std::size_t count>
constexpr std::array<EntryOperation, count + 3> all_operations(const EntryOperation (&result_operations)[count]) {
    constexpr std::uint16_t match_slot = own_slot(own_count);
    for (const EntryOperation& operation : result_operations)
        if ((operation.parameter >= match_slot && operation.parameter != NO_PARAMETER) ||
            (operation.result >= match_slot && operation.result != RETURNS_UNIT))
            throw "a result operation takes or gives a layout outside the interface's slots";
    std::array<EntryOperation, count + 3> operations{};
    operations[0] = {.name = "init", .parameter = TEXT_SLOT};
    operations[1] = {.name = "info", .result = PLUGIN_INFO_SLOT};
    for (std::size_t index = 0; index < count; ++index) operations[2 + index] = result_operations[index];
    operations[count + 2] = {.name = "handle_selection", .parameter = match_slot,
                             .result = static_cast<std::uint16_t>(match_slot + 1)};
    return operations;
}

// Each operation's name, then its parameter-names text: "," for its one unnamed parameter.
constexpr std::size_t strings_length(std::span<const EntryOperation> operations) {
    std::size_t length = 0;
    for (const EntryOperation& operation : operations)
        length += operation.name.size() + 1 + (operation.parameter != NO_PARAMETER ? 1 : 0);
    return length;
}

template <std::size_t length>
constexpr std::array<char, length + 1> strings_text(std::span<const EntryOperation> operations) {
    std::array<char, length + 1> text{};
    std::size_t end = 0;
    for (const EntryOperation& operation : operations) {
        for (char letter : operation.name) text[end++] = letter;
        text[end++] = ';';
        if (operation.parameter != NO_PARAMETER) text[end++] = ',';
    }
    return text;  // NUL-terminated, as a literal would be
}

// Every operation is a field holding a function pointer, read through its accessor.
template <std::size_t count>
constexpr std::array<CompTLField, count> fields_of(const StringsBlob& strings,
                                                   const std::array<EntryOperation, count>& operations) {
    std::array<FieldEntry, count> entries{};
    for (std::size_t index = 0; index < count; ++index)
        entries[index] = {.name = operations[index].name, .slot = 0, .accessor = Accessor::Method, .is_function = true};
    return fields(strings, entries);
}

template <std::size_t count>
constexpr std::array<CompTLFunction, count> functions_of(const StringsBlob& strings,
                                                         const std::array<EntryOperation, count>& operations) {
    std::array<FunctionEntry, count> entries{};
    for (std::size_t index = 0; index < count; ++index) {
        const EntryOperation& operation = operations[index];
        entries[index] = {.name = operation.name, .returns = operation.result};
        if (operation.parameter != NO_PARAMETER) {
            entries[index].parameter_names = ",";
            entries[index].parameters = slot_range({operation.parameter});
        }
    }
    return functions(strings, entries);
}

}  // namespace plugin_node

template <const auto& result_operations, class OwnLayouts, std::uint32_t line>
struct PluginNode;

// The description of an entry table whose operations are init, info, then
// `result_operations` (how a query's results are asked for, where the
// interfaces differ), which take and give the text and the layouts `own`, then
// handle_selection; `line` is its place in the interface's own source.
// `GETTERS` are its slots.
template <const auto& result_operations, const TypeLayout&... own, std::uint32_t line>
struct PluginNode<result_operations, Slots<own...>, line> {
    static constexpr auto OPERATIONS = plugin_node::all_operations<sizeof...(own)>(result_operations);
    static constexpr auto TEXT = plugin_node::strings_text<plugin_node::strings_length(OPERATIONS)>(OPERATIONS);
    static constexpr StringsBlob STRINGS{std::string_view(TEXT.data(), TEXT.size() - 1)};
    static constexpr std::array<LayoutGetter, sizeof...(own) + 5> GETTERS{
        layout_of<FUNCTION_POINTER>, layout_of<RSTRING>, layout_of<PLUGIN_INFO>, layout_of<own>...,
        layout_of<MATCH>, layout_of<HANDLE_RESULT>};
    static constexpr auto FIELDS = plugin_node::fields_of(STRINGS, OPERATIONS);
    static constexpr auto FUNCTIONS = plugin_node::functions_of(STRINGS, OPERATIONS);
    static constexpr auto FIELD_FUNCTIONS = one_function_per_field<OPERATIONS.size()>();
    static constexpr TLFunctions FUNCTION_TABLE = function_table(FUNCTIONS, FIELD_FUNCTIONS);
    static constexpr MonoTypeLayout MONO = mono_layout({
        .name = "Plugin",
        .item = interface_item(line),
        .strings = STRINGS,
        .data = prefix_type_data(0, FIELDS, FUNCTION_TABLE),
    });
};

}  // namespace trovex::lib
