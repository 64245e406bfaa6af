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

// One operation of an entry table: the layouts of its one parameter and of its
// result, null where it has none.
struct EntryOperation {
    std::string_view name;
    LayoutGetter parameter = nullptr;
    LayoutGetter result = nullptr;
};

namespace plugin_node {

// Constexpr, not consteval, for clang 14, as the boundary's helpers are.

template <std::size_t count>
constexpr std::array<EntryOperation, count + 3> all_operations(const EntryOperation (&result_operations)[count]) {
    std::array<EntryOperation, count + 3> operations{};
    operations[0] = {.name = "init", .parameter = layout_of<RSTRING>};
    operations[1] = {.name = "info", .result = layout_of<PLUGIN_INFO>};
    for (std::size_t index = 0; index < count; ++index) operations[2 + index] = result_operations[index];
    operations[count + 2] = {.name = "handle_selection", .parameter = layout_of<MATCH>, .result = layout_of<HANDLE_RESULT>};
    return operations;
}

// Each operation's name, then its parameter-names text: "," for its one unnamed parameter.
constexpr std::size_t strings_length(std::span<const EntryOperation> operations) {
    std::size_t length = 0;
    for (const EntryOperation& operation : operations)
        length += operation.name.size() + 1 + (operation.parameter != nullptr ? 1 : 0);
    return length;
}

template <std::size_t length>
constexpr std::array<char, length + 1> strings_text(std::span<const EntryOperation> operations) {
    std::array<char, length + 1> text{};
    std::size_t end = 0;
    for (const EntryOperation& operation : operations) {
        for (char letter : operation.name) text[end++] = letter;
        text[end++] = ';';
        if (operation.parameter != nullptr) text[end++] = ',';
    }
    return text;  // NUL-terminated, as a literal would be
}

// The slots: the function pointer, then each layout that an operation takes or
// gives, in order of first appearance.
template <std::size_t capacity>
constexpr std::array<LayoutGetter, capacity> slot_candidates(std::span<const EntryOperation> operations,
                                                             std::size_t& count) {
    std::array<LayoutGetter, capacity> candidates{};
    count = 0;
    const auto add = [&](LayoutGetter layout) {
        if (layout == nullptr) return;
        for (std::size_t index = 0; index < count; ++index)
            if (candidates[index] == layout) return;
        candidates[count++] = layout;
    };
    add(layout_of<FUNCTION_POINTER>);
    for (const EntryOperation& operation : operations) {
        add(operation.parameter);
        add(operation.result);
    }
    return candidates;
}

template <std::size_t operation_count>
constexpr std::size_t slot_count(const std::array<EntryOperation, operation_count>& operations) {
    std::size_t count = 0;
    slot_candidates<2 * operation_count + 1>(operations, count);
    return count;
}

template <std::size_t count, std::size_t operation_count>
constexpr std::array<LayoutGetter, count> slots(const std::array<EntryOperation, operation_count>& operations) {
    std::size_t found = 0;
    const auto candidates = slot_candidates<2 * operation_count + 1>(operations, found);
    std::array<LayoutGetter, count> chosen{};
    for (std::size_t index = 0; index < count; ++index) chosen[index] = candidates[index];
    return chosen;
}

constexpr std::uint16_t slot_of(std::span<const LayoutGetter> slots, LayoutGetter layout) {
    for (std::size_t index = 0; index < slots.size(); ++index)
        if (slots[index] == layout) return static_cast<std::uint16_t>(index);
    throw "a layout outside the slots";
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
                                                         const std::array<EntryOperation, count>& operations,
                                                         std::span<const LayoutGetter> slots) {
    std::array<FunctionEntry, count> entries{};
    for (std::size_t index = 0; index < count; ++index) {
        const EntryOperation& operation = operations[index];
        FunctionEntry& entry = entries[index];
        entry.name = operation.name;
        if (operation.parameter != nullptr) {
            entry.parameter_names = ",";
            entry.parameters = slot_range({slot_of(slots, operation.parameter)});
        }
        if (operation.result != nullptr) entry.returns = slot_of(slots, operation.result);
    }
    return functions(strings, entries);
}

}  // namespace plugin_node

// The description of an entry table whose operations are init, info, then
// `result_operations` (how a query's results are asked for, where the
// interfaces differ), then handle_selection; `line` is its place in the
// interface's own source. `GETTERS` are its slots.
template <const auto& result_operations, std::uint32_t line>
struct PluginNode {
    static constexpr auto OPERATIONS = plugin_node::all_operations(result_operations);
    static constexpr auto TEXT = plugin_node::strings_text<plugin_node::strings_length(OPERATIONS)>(OPERATIONS);
    static constexpr StringsBlob STRINGS{std::string_view(TEXT.data(), TEXT.size() - 1)};
    static constexpr auto GETTERS = plugin_node::slots<plugin_node::slot_count(OPERATIONS)>(OPERATIONS);
    static constexpr auto FIELDS = plugin_node::fields_of(STRINGS, OPERATIONS);
    static constexpr auto FUNCTIONS = plugin_node::functions_of(STRINGS, OPERATIONS, GETTERS);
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
