// Where the loader finds each value in the binary records of a layout graph:
// byte offsets, and the bit positions of the packed encodings.
#pragma once

#include <cstddef>

namespace launcher_sim::layout::offsets {

namespace type_layout {  // 88 bytes
inline constexpr std::size_t SHARED_VARS = 0, MONO = 8, IS_NONZERO = 16, ALIGNMENT_POWER = 17, SIZE = 24,
                             TAG = 32, DATA = 40, TYPE_ID = 80;
}  // namespace type_layout

namespace generic_data {  // 32 bytes, u32 tag
inline constexpr std::size_t KIND = 0, NON_EXHAUSTIVE = 8, DISCRIMINANTS = 16, ACCESSIBLE_FIELDS = 8;
}  // namespace generic_data

namespace discriminants {  // 16 bytes
inline constexpr std::size_t KIND = 0, COUNT = 2, VALUES = 8;
}  // namespace discriminants

namespace shared_vars {  // 32 bytes
inline constexpr std::size_t MONO = 0, TYPE_LAYOUTS = 8, CONSTANTS = 16, TYPE_LAYOUT_COUNT = 24,
                             CONSTANT_COUNT = 26;
}  // namespace shared_vars

namespace mono_shared_vars {  // 24 bytes
inline constexpr std::size_t STRINGS = 0, LIFETIME_PAIRS = 8, STRINGS_LENGTH = 16, LIFETIME_PAIR_COUNT = 18;
}  // namespace mono_shared_vars

namespace mono {  // 152 bytes
inline constexpr std::size_t SHARED_VARS = 0, NAME = 24, ITEM_INFO = 32, DATA = 64, GENERICS = 112,
                             PHANTOM_FIELDS = 136, PHANTOM_FIELD_COUNT = 144, REPR = 145, REFLECTION = 147,
                             NAME_LENGTH = 150;
}  // namespace mono

namespace item_info {  // 32 bytes
inline constexpr std::size_t PACKAGE_AND_VERSION = 0, PACKAGE_AND_VERSION_LENGTH = 8, LINE = 16, MODULE_PATH = 24;
}  // namespace item_info

namespace generics {  // 24 bytes
inline constexpr std::size_t LIFETIMES = 0, TYPES = 8, CONSTANTS = 12, LIFETIME_COUNT = 16;
}  // namespace generics

namespace mono_data {  // 48 bytes, u8 tag
inline constexpr std::size_t KIND = 0, PRIMITIVE = 1, PAYLOAD = 8;
}  // namespace mono_data

namespace mono_enum {  // 40 bytes
inline constexpr std::size_t FIELD_COUNTS = 0, VARIANT_COUNT = 8, VARIANT_NAMES = 12, FIELDS = 16;
}  // namespace mono_enum

namespace mono_prefix_type {  // 40 bytes
inline constexpr std::size_t FIRST_SUFFIX_FIELD = 0, CONDITIONAL_FIELDS = 8, FIELDS = 16;
}  // namespace mono_prefix_type

namespace fields {  // CompTLFields, 24 bytes
inline constexpr std::size_t ARRAY = 0, FUNCTIONS = 8, COUNT = 16;
}  // namespace fields

namespace functions {  // TLFunctions, 24 bytes
inline constexpr std::size_t RECORDS = 0, FIELD_RUNS = 8, RECORD_COUNT = 16, FIELD_RUN_COUNT = 18;
}  // namespace functions

namespace function {  // CompTLFunction, 28 bytes
inline constexpr std::size_t SIZE = 28, NAME = 0, BOUND_LIFETIMES_START = 4, BOUND_LIFETIMES_LENGTH = 6,
                             PARAMETER_NAMES_LENGTH = 8, RETURN_SLOT = 10, LIFETIMES = 12, PARAMETERS = 16,
                             QUALIFIERS = 24;
}  // namespace function

namespace const_generic {  // 16 bytes, and its table's entries
inline constexpr std::size_t SIZE = 16, VALUE = 0, VTABLE = 8, VTABLE_VALUE_LAYOUT = 16;
}  // namespace const_generic

namespace prefix_type_layout {  // PTStructLayout, 24 bytes
inline constexpr std::size_t GENERICS = 0, GENERICS_LENGTH = 8, MONO = 16;
}  // namespace prefix_type_layout

// A CompTLField (u64).
namespace field_bits {
inline constexpr unsigned NAME = 0, LIFETIMES = 26, ACCESSOR = 47, SLOT = 50, IS_FUNCTION = 60;
}  // namespace field_bits

// A LifetimeRange (21 bits).
namespace lifetime_bits {
inline constexpr unsigned IS_RANGE = 20, RANGE_LENGTH = 13;
}  // namespace lifetime_bits

}  // namespace launcher_sim::layout::offsets
