// The launcher loader's binary form of a type-layout graph, the description of
// every type that crosses the boundary which the loader compares with its own,
// and compile-time helpers for its packed encodings, so that a layout is written
// as names, slots and sizes instead of bit patterns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

#include "boundary/records.hpp"

namespace trovex::boundary {

struct TypeLayout;
using LayoutGetter = const TypeLayout* (*)();
using LayoutTypeId = TypeIdentity (*)();

// A run in a table: start | length << 16.
using StartLen = std::uint32_t;
// Up to five lifetime indices inline (bit 20 clear), or a run of the lifetime-pair table.
using LifetimeRange = std::uint32_t;
// One field: name, lifetimes, accessor, slot and whether it is a function, in 61 bits.
using CompTLField = std::uint64_t;

struct MonoSharedVars {
    const char* strings;
    const std::uint8_t* lifetime_pairs;  // first | second << 4
    std::uint16_t strings_length;
    std::uint16_t lifetime_pair_count;
};

struct ConstGeneric;

struct SharedVars {
    const MonoSharedVars* mono;
    const LayoutGetter* type_layouts;  // the layout slots
    const ConstGeneric* constants;
    std::uint16_t type_layout_count;
    std::uint16_t constant_count;
};

struct ItemInfo {
    const char* package_and_version;  // "package;version"
    std::uint64_t package_and_version_length;
    std::uint32_t line;
    const char* module_path;  // NUL-terminated
};

struct CompGenericParams {
    const char* lifetimes;  // NUL-terminated, "'a," for one
    StartLen types;         // into the layout slots
    StartLen constants;     // into the const-generic table
    std::uint8_t lifetime_count;
};

// Word 0: count | slot 0 << 10 | slot 1 << 20; word 1: slot 2 | slot 3 << 10 | slot 4 << 20.
struct TypeLayoutRange {
    std::uint32_t words[2];
};

struct CompTLFunction {
    StartLen name;
    std::uint16_t bound_lifetimes_start;
    std::uint16_t bound_lifetimes_length;
    std::uint16_t parameter_names_length;  // the text follows the bound lifetimes
    std::uint16_t return_slot;             // outside the slots: returns ()
    LifetimeRange lifetimes;
    TypeLayoutRange parameters;
    std::uint16_t qualifiers;  // bit 0: unsafe
};

struct TLFunctions {
    const CompTLFunction* functions;
    const StartLen* field_functions;  // which functions belong to field i
    std::uint16_t function_count;
    std::uint16_t field_count;
};

struct CompTLFields {
    const CompTLField* fields;
    const TLFunctions* functions;  // null: no function descriptions
    std::uint16_t count;
};

struct MonoTLEnum {
    const std::uint8_t* field_counts;  // per variant
    std::uint16_t variant_count;
    StartLen variant_names;  // "A;B;C;"
    CompTLFields fields;     // of all variants, in order
};

struct MonoTLPrefixType {
    std::uint8_t first_suffix_field;
    std::uint64_t conditional_prefix_fields;
    CompTLFields fields;
};

enum class DataKind : std::uint8_t { Primitive, Opaque, Struct, Union, Enum, PrefixType };

enum class Primitive : std::uint8_t {
    U8, I8, U16, I16, U32, I32, U64, I64, Usize, Isize, F32, F64, Bool, SharedRef, MutRef, ConstPtr, MutPtr, Array
};

struct MonoTLData {
    DataKind kind;
    Primitive primitive;  // Primitive only
    union {
        CompTLFields fields;  // Struct and Union
        MonoTLEnum enumeration;
        MonoTLPrefixType prefix_type;
    } payload;
};

enum class DiscriminantKind : std::uint8_t { U8, I8, U16, I16, U32, I32, U64, I64, Usize, Isize };

struct TLDiscriminants {
    DiscriminantKind kind;
    std::uint16_t count;
    const void* values;
};

struct GenericTLEnum {
    const void* non_exhaustive;  // null: exhaustive
    TLDiscriminants discriminants;
};

// The same kinds as MonoTLData, in 32 bits; the two must agree.
struct GenericTLData {
    std::uint32_t kind;
    union {
        GenericTLEnum enumeration;
        std::uint64_t accessible_fields;  // PrefixType only
    } payload;
};

enum class ReprKind : std::uint8_t { OptionNonZero, Primitive, C, CAndInt, Transparent, Int, Packed };
enum class IntegerRepr : std::uint8_t { U8, I8, U16, I16, U32, I32, U64, I64, U128, I128, Usize, Isize };

struct ReprAttr {
    ReprKind kind;
    IntegerRepr integer;  // CAndInt and Int only
};

enum class ReflectionKind : std::uint8_t { Module, Opaque, DelegateDeref };

struct ModReflMode {
    ReflectionKind kind;
    std::uint8_t layout_index;  // DelegateDeref only
};

// What all instances of a generic type share.
struct MonoTypeLayout {
    MonoSharedVars shared_vars;
    const char* name;
    ItemInfo item_info;
    MonoTLData data;
    CompGenericParams generics;
    const CompTLField* phantom_fields;
    std::uint8_t phantom_field_count;
    ReprAttr repr;
    ModReflMode reflection;
    std::uint16_t name_length;
};

struct TypeLayout {
    const SharedVars* shared_vars;
    const MonoTypeLayout* mono;
    bool is_nonzero;
    std::uint8_t alignment_power;  // log2 of the alignment
    std::uint64_t size;
    const void* tag;  // none in this graph
    GenericTLData data;
    const void* extra_checks;  // none in this graph
    LayoutTypeId type_id;
};

// A prefix-type table of three entries, all read without its bitmap.
struct ConstGenericVTable {
    std::uint64_t entry_bitmap;
    const void* layout;
    const TypeLayout* value_layout;
    bool (*equals)(const void* left, const void* right);
    std::uint8_t (*write_debug)(const void* value, std::uint8_t formatting_mode, FfiString* text);
};

struct ConstGeneric {
    const void* value;
    const ConstGenericVTable* vtable;
};

// The description of a prefix-type table (entry table, vector operations) that
// the loader formats when a table lacks an entry it asks for.
struct PrefixTypeLayout {
    const char* generics;
    std::uint64_t generics_length;
    const MonoTypeLayout* mono;
};

static_assert(sizeof(MonoSharedVars) == 24 && offsetof(MonoSharedVars, lifetime_pairs) == 8 &&
              offsetof(MonoSharedVars, strings_length) == 16 && offsetof(MonoSharedVars, lifetime_pair_count) == 18);
static_assert(sizeof(SharedVars) == 32 && offsetof(SharedVars, type_layouts) == 8 &&
              offsetof(SharedVars, constants) == 16 && offsetof(SharedVars, type_layout_count) == 24 &&
              offsetof(SharedVars, constant_count) == 26);
static_assert(sizeof(ItemInfo) == 32 && offsetof(ItemInfo, line) == 16 && offsetof(ItemInfo, module_path) == 24);
static_assert(sizeof(CompGenericParams) == 24 && offsetof(CompGenericParams, types) == 8 &&
              offsetof(CompGenericParams, constants) == 12 && offsetof(CompGenericParams, lifetime_count) == 16);
static_assert(sizeof(TypeLayoutRange) == 8 && alignof(TypeLayoutRange) == 4);
static_assert(sizeof(CompTLFunction) == 28 && alignof(CompTLFunction) == 4);
static_assert(offsetof(CompTLFunction, bound_lifetimes_start) == 4 &&
              offsetof(CompTLFunction, bound_lifetimes_length) == 6 &&
              offsetof(CompTLFunction, parameter_names_length) == 8 && offsetof(CompTLFunction, return_slot) == 10 &&
              offsetof(CompTLFunction, lifetimes) == 12 && offsetof(CompTLFunction, parameters) == 16 &&
              offsetof(CompTLFunction, qualifiers) == 24);
static_assert(sizeof(TLFunctions) == 24 && offsetof(TLFunctions, field_functions) == 8 &&
              offsetof(TLFunctions, function_count) == 16 && offsetof(TLFunctions, field_count) == 18);
static_assert(sizeof(CompTLFields) == 24 && offsetof(CompTLFields, functions) == 8 &&
              offsetof(CompTLFields, count) == 16);
static_assert(sizeof(MonoTLEnum) == 40 && offsetof(MonoTLEnum, variant_count) == 8 &&
              offsetof(MonoTLEnum, variant_names) == 12 && offsetof(MonoTLEnum, fields) == 16);
static_assert(sizeof(MonoTLPrefixType) == 40 && offsetof(MonoTLPrefixType, conditional_prefix_fields) == 8 &&
              offsetof(MonoTLPrefixType, fields) == 16);
static_assert(sizeof(MonoTLData) == 48 && offsetof(MonoTLData, primitive) == 1 && offsetof(MonoTLData, payload) == 8);
static_assert(sizeof(TLDiscriminants) == 16 && offsetof(TLDiscriminants, count) == 2 &&
              offsetof(TLDiscriminants, values) == 8);
static_assert(sizeof(GenericTLEnum) == 24 && offsetof(GenericTLEnum, discriminants) == 8);
static_assert(sizeof(GenericTLData) == 32 && offsetof(GenericTLData, payload) == 8);
static_assert(sizeof(ReprAttr) == 2 && sizeof(ModReflMode) == 2);
static_assert(sizeof(MonoTypeLayout) == 152 && alignof(MonoTypeLayout) == 8);
static_assert(offsetof(MonoTypeLayout, name) == 24 && offsetof(MonoTypeLayout, item_info) == 32 &&
              offsetof(MonoTypeLayout, data) == 64 && offsetof(MonoTypeLayout, generics) == 112 &&
              offsetof(MonoTypeLayout, phantom_fields) == 136 && offsetof(MonoTypeLayout, phantom_field_count) == 144 &&
              offsetof(MonoTypeLayout, repr) == 145 && offsetof(MonoTypeLayout, reflection) == 147 &&
              offsetof(MonoTypeLayout, name_length) == 150);
static_assert(sizeof(TypeLayout) == 88 && alignof(TypeLayout) == 8);
static_assert(offsetof(TypeLayout, mono) == 8 && offsetof(TypeLayout, is_nonzero) == 16 &&
              offsetof(TypeLayout, alignment_power) == 17 && offsetof(TypeLayout, size) == 24 &&
              offsetof(TypeLayout, tag) == 32 && offsetof(TypeLayout, data) == 40 &&
              offsetof(TypeLayout, extra_checks) == 72 && offsetof(TypeLayout, type_id) == 80);
static_assert(sizeof(ConstGenericVTable) == 40 && offsetof(ConstGenericVTable, value_layout) == 16 &&
              offsetof(ConstGenericVTable, equals) == 24 && offsetof(ConstGenericVTable, write_debug) == 32);
static_assert(sizeof(ConstGeneric) == 16 && offsetof(ConstGeneric, vtable) == 8);
static_assert(sizeof(PrefixTypeLayout) == 24 && offsetof(PrefixTypeLayout, mono) == 16);
static_assert(sizeof(bool) == 1);

// ---- Compile-time helpers -----------------------------------------------------------------------
// They run in constant initialisers only: a description that does not fit its
// encoding throws there, which stops the build. The constexpr ones are not
// consteval because clang 14 rejects consteval calls inside function templates
// and in the static members of class templates, where some of them are called.

// Lifetime indices as the loader numbers them.
enum class LifetimeIndex : std::uint8_t { None = 0, Anonymous = 1, Static = 2 };

consteval LifetimeIndex lifetime_parameter(std::uint8_t position) {
    if (position > 12) throw "a lifetime parameter index takes four bits";
    return static_cast<LifetimeIndex>(3 + position);
}

struct LifetimePair {
    LifetimeIndex first;
    LifetimeIndex second = LifetimeIndex::None;
};

inline constexpr LifetimeRange NO_LIFETIMES = 0;

// The inline form: up to five indices, four bits each.
consteval LifetimeRange inline_lifetimes(std::initializer_list<LifetimePair> pairs) {
    LifetimeRange packed = 0;
    unsigned nibble = 0;
    for (const LifetimePair& pair : pairs) {
        for (LifetimeIndex index : {pair.first, pair.second}) {
            if (nibble == 5) {
                if (index != LifetimeIndex::None) throw "more than five lifetimes need the pair table";
                continue;
            }
            packed |= static_cast<LifetimeRange>(index) << (4 * nibble++);
        }
    }
    return packed;
}

constexpr StartLen start_len(std::size_t start, std::size_t length) {
    if (start > 0xFFFF || length > 0xFFFF) throw "a run takes sixteen bits for its start and its length";
    return static_cast<StartLen>(start | length << 16);
}

enum class Accessor : std::uint8_t { Direct, Method, MethodNamed, MethodOption, Opaque };

constexpr CompTLField comp_field(StartLen name, LifetimeRange lifetimes, Accessor accessor, std::uint16_t slot,
                                 bool is_function) {
    if ((name >> 16) > 1023) throw "a field name is at most 1023 bytes";
    if (lifetimes >= 1u << 21) throw "a lifetime range takes 21 bits";
    if (slot > 1023) throw "a field's slot takes ten bits";
    return CompTLField{name} | CompTLField{lifetimes} << 26 | CompTLField{static_cast<std::uint8_t>(accessor)} << 47 |
           CompTLField{slot} << 50 | CompTLField{is_function} << 60;
}

// The layout slots of a function's parameters. All five inline slots are read
// even when unused, so unused ones name slot 0.
constexpr TypeLayoutRange slot_range(std::initializer_list<std::uint16_t> slots) {
    std::uint32_t inline_slots[5] = {};
    std::size_t position = 0;
    for (std::uint16_t slot : slots) {
        if (slot > 1023) throw "a parameter's slot takes ten bits";
        if (position < 5) inline_slots[position] = slot;
        else if (slot != inline_slots[4] + (position - 4)) throw "slots after the fifth must follow it in order";
        ++position;
    }
    if (position > 1023) throw "at most 1023 parameters";
    return {{static_cast<std::uint32_t>(position) | inline_slots[0] << 10 | inline_slots[1] << 20,
             inline_slots[2] | inline_slots[3] << 10 | inline_slots[4] << 20}};
}

inline constexpr std::uint16_t RETURNS_UNIT = 0xFFFF;

// The strings blob of a layout: field names, function texts and variant names.
class StringsBlob {
public:
    constexpr explicit StringsBlob(std::string_view text) : text_(text) {
        if (text.size() > 0xFFFF) throw "a strings blob is at most 65535 bytes";
    }

    constexpr const char* data() const { return text_.data(); }
    constexpr std::uint16_t length() const { return static_cast<std::uint16_t>(text_.size()); }

    // Where `text` first appears.
    constexpr StartLen span_of(std::string_view text) const {
        const std::size_t start = find(text, 0);
        if (start == std::string_view::npos) throw "text not in the strings blob";
        return start_len(start, text.size());
    }

    // Where the whole name `name;` next appears at or after `from`; names follow
    // the start, a ';' or the ',' that ends a parameter-names text.
    constexpr std::size_t name_position(std::string_view name, std::size_t from) const {
        for (std::size_t start = find(name, from); start != std::string_view::npos; start = find(name, start + 1)) {
            const bool starts_name = start == 0 || text_[start - 1] == ';' || text_[start - 1] == ',';
            const std::size_t end = start + name.size();
            if (starts_name && end < text_.size() && text_[end] == ';') return start;
        }
        throw "name not in the strings blob";
    }

    constexpr bool holds_at(std::size_t start, std::string_view text) const {
        return text_.substr(start, text.size()) == text;
    }

private:
    // Where `text` next appears at or after `from`. Written out: under GCC's
    // UBSan, the library's own search is no constant expression on a text that
    // is not a literal (its null check of the text's address).
    constexpr std::size_t find(std::string_view text, std::size_t from) const {
        for (std::size_t start = from; start + text.size() <= text_.size(); ++start)
            if (holds_at(start, text)) return start;
        return std::string_view::npos;
    }

    std::string_view text_;
};

struct FieldEntry {
    std::string_view name = {};
    std::uint16_t slot = 0;
    Accessor accessor = Accessor::Direct;
    LifetimeRange lifetimes = NO_LIFETIMES;
    bool is_function = false;
};

// Fields in blob order: a repeated name ("field_0") is found after the previous field.
template <std::size_t count>
constexpr std::array<CompTLField, count> fields(const StringsBlob& strings,
                                                const std::array<FieldEntry, count>& entries) {
    std::array<CompTLField, count> packed{};
    std::size_t cursor = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const FieldEntry& entry = entries[index];
        const std::size_t start = strings.name_position(entry.name, cursor);
        cursor = start + entry.name.size() + 1;
        packed[index] = comp_field(start_len(start, entry.name.size()), entry.lifetimes, entry.accessor, entry.slot,
                                   entry.is_function);
    }
    return packed;
}

template <std::size_t count>
consteval std::array<CompTLField, count> fields(const StringsBlob& strings, const FieldEntry (&entries)[count]) {
    return fields(strings, std::to_array(entries));
}

struct FunctionEntry {
    std::string_view name = {};
    std::string_view parameter_names = {};  // right after "name;" in the blob: "," for one unnamed parameter
    TypeLayoutRange parameters = slot_range({});
    std::uint16_t returns = RETURNS_UNIT;
    bool is_unsafe = false;
    LifetimeRange lifetimes = NO_LIFETIMES;
};

template <std::size_t count>
constexpr std::array<CompTLFunction, count> functions(const StringsBlob& strings,
                                                      const std::array<FunctionEntry, count>& entries) {
    std::array<CompTLFunction, count> records{};
    std::size_t cursor = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const FunctionEntry& entry = entries[index];
        const std::size_t start = strings.name_position(entry.name, cursor);
        const std::size_t texts = start + entry.name.size() + 1;  // no bound lifetimes, then the names
        if (!strings.holds_at(texts, entry.parameter_names)) throw "parameter names not after the function's name";
        cursor = texts + entry.parameter_names.size();
        if (entry.lifetimes >= 1u << 21) throw "a lifetime range takes 21 bits";
        records[index] = {start_len(start, entry.name.size()),
                          static_cast<std::uint16_t>(texts),
                          0,
                          static_cast<std::uint16_t>(entry.parameter_names.size()),
                          entry.returns,
                          entry.lifetimes,
                          entry.parameters,
                          static_cast<std::uint16_t>(entry.is_unsafe ? 1 : 0)};
    }
    return records;
}

template <std::size_t count>
consteval std::array<CompTLFunction, count> functions(const StringsBlob& strings,
                                                      const FunctionEntry (&entries)[count]) {
    return functions(strings, std::to_array(entries));
}

// Field i is described by function record i.
template <std::size_t count>
consteval std::array<StartLen, count> one_function_per_field() {
    std::array<StartLen, count> runs{};
    for (std::size_t index = 0; index < count; ++index) runs[index] = start_len(index, 1);
    return runs;
}

// The loader reads every table through its address, even an empty one.
template <class Item>
inline constexpr Item EMPTY_TABLE[1]{};

template <class Item>
constexpr const Item* table_start(std::span<const Item> items) {
    return items.empty() ? EMPTY_TABLE<Item> : items.data();
}

template <class Count, class Item>
constexpr Count table_count(std::span<const Item> items) {
    if (items.size() > static_cast<std::size_t>(Count(~Count{}))) throw "table too long for its count";
    return static_cast<Count>(items.size());
}

constexpr CompTLFields comp_fields(std::span<const CompTLField> items, const TLFunctions* functions = nullptr) {
    return {table_start(items), functions, table_count<std::uint16_t>(items)};
}

constexpr TLFunctions function_table(std::span<const CompTLFunction> records, std::span<const StartLen> per_field) {
    return {table_start(records), table_start(per_field), table_count<std::uint16_t>(records),
            table_count<std::uint16_t>(per_field)};
}

consteval MonoTLData primitive_data(Primitive primitive) {
    return {.kind = DataKind::Primitive, .primitive = primitive, .payload = {}};
}

consteval MonoTLData opaque_data() { return {.kind = DataKind::Opaque, .primitive = Primitive::U8, .payload = {}}; }

consteval MonoTLData struct_data(std::span<const CompTLField> items) {
    return {.kind = DataKind::Struct, .primitive = Primitive::U8, .payload = {.fields = comp_fields(items)}};
}

consteval MonoTLData enum_data(const StringsBlob& strings, std::string_view variant_names,
                               std::span<const std::uint8_t> field_counts, std::span<const CompTLField> items) {
    return {.kind = DataKind::Enum,
            .primitive = Primitive::U8,
            .payload = {.enumeration = {table_start(field_counts), table_count<std::uint16_t>(field_counts),
                                        strings.span_of(variant_names), comp_fields(items)}}};
}

constexpr MonoTLData prefix_type_data(std::uint8_t first_suffix_field, std::span<const CompTLField> items,
                                      const TLFunctions& functions) {
    return {.kind = DataKind::PrefixType,
            .primitive = Primitive::U8,
            .payload = {.prefix_type = {first_suffix_field, 0, comp_fields(items, &functions)}}};
}

consteval ItemInfo item_info(std::string_view package_and_version, std::uint32_t line, const char* module_path) {
    return {package_and_version.data(), package_and_version.size(), line, module_path};
}

struct GenericsEntry {
    const char* lifetimes = "";
    std::uint8_t lifetime_count = 0;
    StartLen types = 0;
    StartLen constants = 0;
};

inline constexpr ReprAttr REPR_C{ReprKind::C, IntegerRepr::U8};
inline constexpr ReprAttr REPR_TRANSPARENT{ReprKind::Transparent, IntegerRepr::U8};
inline constexpr ReprAttr REPR_PRIMITIVE{ReprKind::Primitive, IntegerRepr::U8};
inline constexpr ReprAttr REPR_U8{ReprKind::Int, IntegerRepr::U8};

inline constexpr ModReflMode REFLECT_MODULE{ReflectionKind::Module, 0};
inline constexpr ModReflMode REFLECT_OPAQUE{ReflectionKind::Opaque, 0};
inline constexpr ModReflMode REFLECT_DEREF_FIRST_SLOT{ReflectionKind::DelegateDeref, 0};

struct MonoEntry {
    std::string_view name = {};
    ItemInfo item;
    const StringsBlob& strings;
    MonoTLData data;
    GenericsEntry generics = {};
    std::span<const CompTLField> phantom_fields = {};
    ReprAttr repr = REPR_C;
    ModReflMode reflection = REFLECT_MODULE;
};

constexpr MonoTypeLayout mono_layout(const MonoEntry& entry) {
    if (entry.name.size() > 0xFFFF || entry.phantom_fields.size() > 0xFF) throw "name or phantom fields too long";
    return {{entry.strings.data(), EMPTY_TABLE<std::uint8_t>, entry.strings.length(), 0},
            entry.name.data(),
            entry.item,
            entry.data,
            {entry.generics.lifetimes, entry.generics.types, entry.generics.constants, entry.generics.lifetime_count},
            table_start(entry.phantom_fields),
            static_cast<std::uint8_t>(entry.phantom_fields.size()),
            entry.repr,
            entry.reflection,
            static_cast<std::uint16_t>(entry.name.size())};
}

consteval SharedVars shared_vars(const MonoTypeLayout& mono, std::span<const LayoutGetter> slots,
                                 std::span<const ConstGeneric> constants = {}) {
    return {&mono.shared_vars, table_start(slots), table_start(constants), table_count<std::uint16_t>(slots),
            table_count<std::uint16_t>(constants)};
}

consteval TLDiscriminants discriminants(std::span<const std::uint8_t> values) {
    return {DiscriminantKind::U8, table_count<std::uint16_t>(values), table_start(values)};
}

// The discriminants of a C enum are 8-byte values.
consteval TLDiscriminants discriminants(std::span<const std::int64_t> values) {
    return {DiscriminantKind::Isize, table_count<std::uint16_t>(values), table_start(values)};
}

// Its address makes every layout's type identity this library's own.
inline constexpr char LAYOUT_IDENTITY_ANCHOR = 0;

// [launcher thread] The layout's identity: this library and the layout's address.
template <const TypeLayout& layout>
TypeIdentity type_id_of() noexcept {
    TypeIdentity identity{&LAYOUT_IDENTITY_ANCHOR, {}};
    const TypeLayout* address = &layout;
    std::memcpy(identity.type_number, &address, sizeof address);
    return identity;
}

// [launcher thread]
template <const TypeLayout& layout>
const TypeLayout* layout_of() noexcept {
    return &layout;
}

// The layouts in a layout's slots, in slot order. A list that also carries
// constant generics gives them as `CONSTANTS`.
template <const TypeLayout&... layouts>
struct Slots {
    static constexpr std::array<LayoutGetter, sizeof...(layouts)> GETTERS{layout_of<layouts>...};
};

template <const MonoTypeLayout& mono, class SlotList>
consteval SharedVars shared_vars_of() {
    if constexpr (requires { SlotList::CONSTANTS; }) return shared_vars(mono, SlotList::GETTERS, SlotList::CONSTANTS);
    else return shared_vars(mono, SlotList::GETTERS);
}

// What one instance of the type `mono` describes shares with no other: its slots.
template <const MonoTypeLayout& mono, class SlotList>
inline constexpr SharedVars SHARED_VARS = shared_vars_of<mono, SlotList>();

// A type that takes no room: `()` and the markers of generic types.
struct ZeroSized {};

// The room a C++ type takes, which the loader's description of it records.
template <class Type>
struct Footprint {
    static constexpr std::uint64_t SIZE = sizeof(Type);
    static constexpr std::uint64_t ALIGNMENT = alignof(Type);
};

template <>
struct Footprint<ZeroSized> {
    static constexpr std::uint64_t SIZE = 0;
    static constexpr std::uint64_t ALIGNMENT = 1;
};

struct LayoutDetails {
    bool nonzero = false;
    TLDiscriminants discriminants = {};  // Enum only
};

constexpr std::uint8_t alignment_power(std::uint64_t alignment) {
    for (std::uint8_t power = 0; power < 64; ++power)
        if (alignment == std::uint64_t{1} << power) return power;
    throw "an alignment is a power of two";
}

// The layout `self` of the C++ type `Record`, an instance of the type `mono`
// whose slots are `SlotList`; `self` is its identity and the loader's memo key.
// A prefix-type table (a bitmap, a description, then function pointers) counts
// as large as its fields before the first suffix field, all of them accessible.
template <const TypeLayout& self, class Record, const MonoTypeLayout& mono, class SlotList = Slots<>>
consteval TypeLayout record_layout(const LayoutDetails& details = {}) {
    std::uint64_t size = Footprint<Record>::SIZE;
    GenericTLData data{.kind = static_cast<std::uint32_t>(mono.data.kind), .payload = {}};
    if (mono.data.kind == DataKind::Enum) {
        if (details.discriminants.count != mono.data.payload.enumeration.variant_count)
            throw "one discriminant per variant";
        data.payload.enumeration = {nullptr, details.discriminants};
    } else if (mono.data.kind == DataKind::PrefixType) {
        const MonoTLPrefixType& prefix = mono.data.payload.prefix_type;
        constexpr std::uint64_t table_head = sizeof(std::uint64_t) + sizeof(const void*);
        size = prefix.first_suffix_field * sizeof(void (*)());
        if (table_head + prefix.fields.count * sizeof(void (*)()) != sizeof(Record))
            throw "a table holds its bitmap, its description and one function pointer per field";
        data.payload.accessible_fields = (std::uint64_t{1} << prefix.fields.count) - 1;
    }
    return {&SHARED_VARS<mono, SlotList>, &mono, details.nonzero, alignment_power(Footprint<Record>::ALIGNMENT), size,
            nullptr, data, nullptr, type_id_of<self>};
}

}  // namespace trovex::boundary
