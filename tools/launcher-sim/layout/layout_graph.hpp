// A type-layout graph as the launcher's loader sees it, decoded from its binary
// form: what the comparison looks at, and what the dump prints. Both the
// launcher's expected graph and the one read from a plugin take this form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace launcher_sim::layout {

// A layout's position in Graph::layouts.
using LayoutIndex = std::size_t;

enum class DataKind : std::uint8_t { Primitive, Opaque, Struct, Union, Enum, PrefixType };

enum class Primitive : std::uint8_t {
    U8, I8, U16, I16, U32, I32, U64, I64, Usize, Isize, F32, F64, Bool, SharedRef, MutRef, ConstPtr, MutPtr, Array
};

enum class ReprKind : std::uint8_t { OptionNonZero, Primitive, C, CAndInt, Transparent, Int, Packed };
enum class IntegerRepr : std::uint8_t { U8, I8, U16, I16, U32, I32, U64, I64, U128, I128, Usize, Isize };

struct Repr {
    ReprKind kind = ReprKind::C;
    IntegerRepr integer = IntegerRepr::U8;  // CAndInt and Int only; the packing for Packed

    bool operator==(const Repr& other) const {
        const bool has_integer = kind == ReprKind::CAndInt || kind == ReprKind::Int || kind == ReprKind::Packed;
        return kind == other.kind && (!has_integer || integer == other.integer);
    }
};

enum class ReflectionKind : std::uint8_t { Module, Opaque, DelegateDeref };

struct Reflection {
    ReflectionKind kind = ReflectionKind::Module;
    std::uint8_t layout_index = 0;  // DelegateDeref only
};

enum class Accessor : std::uint8_t { Direct, Method, MethodNamed, MethodOption, Opaque };

enum class DiscriminantKind : std::uint8_t { U8, I8, U16, I16, U32, I32, U64, I64, Usize, Isize };

// Lifetime indices in pairs: 0 NONE, 1 ANONYMOUS, 2 STATIC, 3 + n Param(n).
struct Lifetimes {
    bool from_pair_table = false;  // never equal to an inline list, whatever it holds
    std::vector<std::uint8_t> indices = {};  // an even number

    bool operator==(const Lifetimes&) const = default;
};

struct Function {
    std::string name = {};
    std::string parameter_names = {};  // the text the names are split from
    std::vector<LayoutIndex> parameters = {};
    std::optional<LayoutIndex> returns = {};  // none: returns ()
    std::uint16_t qualifiers = 0;        // bit 0: unsafe
    Lifetimes lifetimes = {};
};

struct Field {
    std::string name = {};
    LayoutIndex layout = 0;
    Accessor accessor = Accessor::Direct;
    bool is_function = false;
    Lifetimes lifetimes = {};
    std::vector<Function> functions = {};
};

struct ConstParameter {
    LayoutIndex layout = 0;
    std::vector<std::uint8_t> value = {};  // the value's bytes, as many as its layout's size
};

struct Enumeration {
    std::string variant_names = {};  // "A;B;C;"
    std::vector<std::uint8_t> field_counts = {};
    bool exhaustive = true;
    DiscriminantKind discriminant_kind = DiscriminantKind::U8;
    std::vector<std::int64_t> discriminants = {};  // unsigned kinds keep their bits
};

struct PrefixType {
    std::uint8_t first_suffix_field = 0;
    std::uint64_t conditional_fields = 0;
    std::uint64_t accessible_fields = 0;
};

struct Layout {
    std::string name = {};
    std::string package_and_version = {};  // "package;version"
    std::uint32_t line = 0;
    std::string module_path = {};
    std::uint64_t size = 0;
    std::uint64_t alignment = 1;
    bool nonzero = false;
    Repr repr = {};
    Reflection reflection = {};
    DataKind data = DataKind::Struct;
    Primitive primitive = Primitive::U8;  // Primitive only
    std::uint8_t lifetime_count = 0;
    std::string lifetime_names = {};  // "'a," for one
    std::vector<LayoutIndex> type_parameters = {};
    std::vector<ConstParameter> const_parameters = {};
    std::string strings = {};  // the strings blob
    std::vector<LayoutIndex> slots = {};
    std::vector<Field> phantom_fields = {};
    std::vector<Field> fields = {};
    Enumeration enumeration = {};  // Enum only
    PrefixType prefix_type = {};   // PrefixType only
};

// layouts[0] is the root.
struct Graph {
    std::vector<Layout> layouts = {};
};

// The type with its generic arguments, as the loader's dump names it:
// "PrefixRef<'a, Plugin>", "*const u8", "[u8;16]".
std::string full_name(const Graph& graph, LayoutIndex index);

// The integer a const parameter's bytes hold (little-endian, at most 8 bytes).
std::optional<std::uint64_t> integer_value(const std::vector<std::uint8_t>& bytes);

}  // namespace launcher_sim::layout
