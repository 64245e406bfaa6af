// The description of `VecVTable`, the vector operations table, which both of
// our tables carry for the loader's error path and which the entry table's
// graph reaches too. Constant data, so that the tables need nothing linked.
#pragma once

#include <cstdint>
#include <string_view>

#include "boundary/type_layout.hpp"

namespace trovex::boundary {

inline constexpr std::string_view ABI_STABLE_PACKAGE = "abi_stable;0.11.3";

namespace vector_table {

inline constexpr StringsBlob STRINGS{"type_id;destructor;,grow_capacity_to;,,,shrink_to_fit;,"};

enum Slot : std::uint16_t { FUNCTION_POINTER, TYPE_ID, UNSAFE_FUNCTION_POINTER, MUTABLE_REFERENCE, USIZE, EXACTNESS };

inline constexpr LifetimeRange ANONYMOUS_SELF = inline_lifetimes({{LifetimeIndex::Anonymous, LifetimeIndex::None}});

inline constexpr auto FIELDS = fields(STRINGS, {
    {.name = "type_id", .slot = FUNCTION_POINTER, .accessor = Accessor::Opaque, .is_function = true},
    {.name = "destructor", .slot = UNSAFE_FUNCTION_POINTER, .accessor = Accessor::Opaque, .is_function = true},
    {.name = "grow_capacity_to", .slot = UNSAFE_FUNCTION_POINTER, .accessor = Accessor::Opaque, .is_function = true},
    {.name = "shrink_to_fit", .slot = UNSAFE_FUNCTION_POINTER, .accessor = Accessor::Opaque, .is_function = true},
});

inline constexpr auto FUNCTIONS = functions(STRINGS, {
    {.name = "type_id", .parameters = slot_range({}), .returns = TYPE_ID},
    {.name = "destructor", .parameter_names = ",", .parameters = slot_range({MUTABLE_REFERENCE}),
     .is_unsafe = true, .lifetimes = ANONYMOUS_SELF},
    {.name = "grow_capacity_to", .parameter_names = ",,,",
     .parameters = slot_range({MUTABLE_REFERENCE, USIZE, EXACTNESS}), .is_unsafe = true, .lifetimes = ANONYMOUS_SELF},
    {.name = "shrink_to_fit", .parameter_names = ",", .parameters = slot_range({MUTABLE_REFERENCE}),
     .is_unsafe = true, .lifetimes = ANONYMOUS_SELF},
});

inline constexpr auto FIELD_FUNCTIONS = one_function_per_field<FIELDS.size()>();
inline constexpr TLFunctions FUNCTION_TABLE = function_table(FUNCTIONS, FIELD_FUNCTIONS);

inline constexpr MonoTypeLayout MONO = mono_layout({
    .name = "VecVTable",
    .item = item_info(ABI_STABLE_PACKAGE, 1491, "abi_stable::std_types::vec"),
    .strings = STRINGS,
    .data = prefix_type_data(4, FIELDS, FUNCTION_TABLE),
    .reflection = REFLECT_OPAQUE,
});

}  // namespace vector_table

// The description that both vector operations tables carry.
inline constexpr PrefixTypeLayout VECTOR_TABLE_LAYOUT{"", 0, &vector_table::MONO};

}  // namespace trovex::boundary
