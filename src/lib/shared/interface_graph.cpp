// The layout graph of every type that crosses the boundary, as the launcher's
// loader expects it, but for the entry table's own description, which each
// interface adds. Built once for each interface, whose package version the
// interface's own records carry. The loader compares it node by node with its
// own, so each value here reproduces what the launcher's own derive produced,
// including its quirks (the parameter-names texts "," and ",,,", the `field_0`
// names of enum payloads, the `0` names of tuple fields). Everything is constant
// data. The L-numbers are those of the interface-0.1 graph's printed dump.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <span>

#include "lib/shared/interface_graph.hpp"

namespace trovex::lib {
namespace {

// The layouts that only this file reaches, in the order the loader first meets them.
extern const TypeLayout BYTE_VECTOR;                 // L10 RVec<u8>
// These declarations let a layout name others that are defined further down, as BYTE_VECTOR does
// with NON_NULL_U8. A new layout that is reached before its definition needs a line here too.
extern const TypeLayout OPTIONAL_RSTRING;            // L12
extern const TypeLayout BOOL;                        // L13
extern const TypeLayout OPTIONAL_U64;                // L14
extern const TypeLayout NON_NULL_U8;                 // L15
extern const TypeLayout USIZE;                       // L16
extern const TypeLayout VECTOR_TABLE_REFERENCE;      // L17 PrefixRef<'a, VecVTable>
extern const TypeLayout PHANTOM_U8;                  // L18
extern const TypeLayout NON_NULL_MATCH;              // L19
extern const TypeLayout PHANTOM_MATCH;               // L20
extern const TypeLayout U8;                          // L21
extern const TypeLayout CONST_POINTER_U8;            // L22
extern const TypeLayout VECTOR_TABLE;                // L23
extern const TypeLayout CONST_POINTER_MATCH;         // L24
extern const TypeLayout TYPE_ID;                     // L25 UTypeId
extern const TypeLayout UNSAFE_FUNCTION_POINTER;     // L26
extern const TypeLayout MUTABLE_REFERENCE;           // L27 RMut<'a>
extern const TypeLayout EXACTNESS;                   // L28
extern const TypeLayout CONST_POINTER_ATOMIC_USIZE;  // L29
extern const TypeLayout BYTE_ARRAY_16;               // L30 [u8;16]
extern const TypeLayout NON_NULL_UNIT;               // L31
extern const TypeLayout PHANTOM_MUTABLE_UNIT;        // L32 PhantomData<&'a mut ()>
extern const TypeLayout ATOMIC_USIZE;                // L33
extern const TypeLayout UNIT;                        // L34
extern const TypeLayout CONST_POINTER_UNIT;          // L35
extern const TypeLayout MUTABLE_UNIT_REFERENCE;      // L36 &'a mut ()

constexpr StringsBlob NO_STRINGS{""};

consteval ItemInfo std_item(const char* module_path) { return item_info(STD_PACKAGE, 0, module_path); }


// ---- L3 and L26 AFunctionPointer: the launcher has one for safe and one for unsafe functions ----

constexpr MonoTypeLayout FUNCTION_POINTER_MONO = mono_layout({
    .name = "AFunctionPointer",
    .item = item_info(ABI_STABLE_PACKAGE, 1372, "abi_stable::abi_stability::stable_abi_trait"),
    .strings = NO_STRINGS,
    .data = opaque_data(),
    .reflection = REFLECT_OPAQUE,
});

// Differs from FUNCTION_POINTER_MONO in nothing but the item's number, 1384 against 1372. The two
// must stay separate descriptions, because the loader compares the graph node by node and would
// meet the wrong number if they were merged.
constexpr MonoTypeLayout UNSAFE_FUNCTION_POINTER_MONO = mono_layout({
    .name = "AFunctionPointer",
    .item = item_info(ABI_STABLE_PACKAGE, 1384, "abi_stable::abi_stability::stable_abi_trait"),
    .strings = NO_STRINGS,
    .data = opaque_data(),
    .reflection = REFLECT_OPAQUE,
});

// ---- L4 RString --------------------------------------------------------------------------------

constexpr StringsBlob RSTRING_STRINGS{"inner;"};
// A field's `slot` is not its position but an index into the Slots list given where the layout is
// defined. Slot 0 here is the first entry of RSTRING's list, BYTE_VECTOR.
constexpr auto RSTRING_FIELDS = fields(RSTRING_STRINGS, {{.name = "inner", .slot = 0, .accessor = Accessor::Opaque}});
constexpr MonoTypeLayout RSTRING_MONO = mono_layout({
    .name = "RString",
    .item = item_info(ABI_STABLE_PACKAGE, 51, "abi_stable::std_types::string"),
    .strings = RSTRING_STRINGS,
    .data = struct_data(RSTRING_FIELDS),
    .reflection = REFLECT_OPAQUE,
});

// ---- L5 PluginInfo -----------------------------------------------------------------------------

constexpr StringsBlob PLUGIN_INFO_STRINGS{"name;icon;"};
// Both fields use slot 0, since both are RString and PLUGIN_INFO's list holds that type once. A
// field of another type would need a new slot number and a further entry in that list.
constexpr auto PLUGIN_INFO_FIELDS = fields(PLUGIN_INFO_STRINGS, {{.name = "name", .slot = 0}, {.name = "icon", .slot = 0}});
constexpr MonoTypeLayout PLUGIN_INFO_MONO = mono_layout({
    .name = "PluginInfo",
    .item = interface_item(24),
    .strings = PLUGIN_INFO_STRINGS,
    .data = struct_data(PLUGIN_INFO_FIELDS),
});

// ---- Primitives: L6 u64, L13 bool, L16 usize, L21 u8 -------------------------------------------

consteval MonoTypeLayout primitive_mono(std::string_view name, Primitive primitive) {
    // The four primitives have no fields to number, so their layouts below are made without a
    // Slots list.
    return mono_layout({.name = name, .item = std_item("<prelude>"), .strings = NO_STRINGS,
                        .data = primitive_data(primitive), .repr = REPR_PRIMITIVE});
}

constexpr MonoTypeLayout U64_MONO = primitive_mono("u64", Primitive::U64);
constexpr MonoTypeLayout BOOL_MONO = primitive_mono("bool", Primitive::Bool);
constexpr MonoTypeLayout USIZE_MONO = primitive_mono("usize", Primitive::Usize);
constexpr MonoTypeLayout U8_MONO = primitive_mono("u8", Primitive::U8);

// ---- L8 Match ----------------------------------------------------------------------------------

constexpr StringsBlob MATCH_STRINGS{"title;description;use_pango;icon;id;"};
// The enumerators must keep the order of the Slots list in MATCH's definition: RSTRING,
// OPTIONAL_RSTRING, BOOL, OPTIONAL_U64. Nothing here ties the two together, so a reordering on one
// side would describe fields with the wrong types.
enum MatchSlot : std::uint16_t { MATCH_RSTRING, MATCH_OPTIONAL_RSTRING, MATCH_BOOL, MATCH_OPTIONAL_U64 };
// Five fields share four slots: `description` and `icon` are both optional strings and so both
// carry slot 1. The names follow the order in which MATCH_STRINGS spells them.
constexpr auto MATCH_FIELDS = fields(MATCH_STRINGS, {
    {.name = "title", .slot = MATCH_RSTRING},
    {.name = "description", .slot = MATCH_OPTIONAL_RSTRING},
    {.name = "use_pango", .slot = MATCH_BOOL},
    {.name = "icon", .slot = MATCH_OPTIONAL_RSTRING},
    {.name = "id", .slot = MATCH_OPTIONAL_U64},
});
constexpr MonoTypeLayout MATCH_MONO = mono_layout({
    .name = "Match",
    .item = interface_item(36),
    .strings = MATCH_STRINGS,
    .data = struct_data(MATCH_FIELDS),
});

// ---- L9 HandleResult ---------------------------------------------------------------------------

constexpr StringsBlob HANDLE_RESULT_STRINGS{"field_0;field_0;field_0;Close;Refresh;Copy;Stdout;"};
// Indexes into HANDLE_RESULT's list, Slots<BOOL, BYTE_VECTOR>; the order must match there.
enum HandleResultSlot : std::uint16_t { HANDLE_RESULT_BOOL, HANDLE_RESULT_BYTE_VECTOR };
// The payload fields of all variants stand in one flat list, in variant order.
// HANDLE_RESULT_FIELD_COUNTS divides it: Close takes 0 rows, then Refresh, Copy and Stdout take
// one each, so the second row belongs to Copy.
constexpr auto HANDLE_RESULT_FIELDS = fields(HANDLE_RESULT_STRINGS, {
    {.name = "field_0", .slot = HANDLE_RESULT_BOOL},         // Refresh
    {.name = "field_0", .slot = HANDLE_RESULT_BYTE_VECTOR},  // Copy
    {.name = "field_0", .slot = HANDLE_RESULT_BYTE_VECTOR},  // Stdout
});
// One count per variant in the order of the names; their sum, 3, must equal the number of rows in
// HANDLE_RESULT_FIELDS, or later variants would be given the wrong payloads.
constexpr std::uint8_t HANDLE_RESULT_FIELD_COUNTS[] = {0, 1, 1, 1};
// The element type goes with the enum's representation: 64-bit values here and for Exactness,
// which name no `repr`, but bytes for ROption, which is described with REPR_U8.
constexpr std::int64_t HANDLE_RESULT_DISCRIMINANTS[] = {0, 1, 2, 3};
// The variant names handed to enum_data repeat the tail of HANDLE_RESULT_STRINGS, after the three
// field names. A renamed or added variant has to be changed in both texts, and in the counts and
// discriminants.
constexpr MonoTypeLayout HANDLE_RESULT_MONO = mono_layout({
    .name = "HandleResult",
    .item = interface_item(50),
    .strings = HANDLE_RESULT_STRINGS,
    .data = enum_data(HANDLE_RESULT_STRINGS, "Close;Refresh;Copy;Stdout;", HANDLE_RESULT_FIELD_COUNTS,
                      HANDLE_RESULT_FIELDS),
});

// ---- L10 RVec<u8> and L11 RVec<Match>: one description, two slot lists ---------------------------

constexpr StringsBlob VECTOR_STRINGS{"buffer;length;capacity;vtable;_marker;"};
// Both vector layouts list their slots in this order. `length` and `capacity` share VECTOR_USIZE,
// which is why five fields need four slots.
enum VectorSlot : std::uint16_t { VECTOR_BUFFER, VECTOR_USIZE, VECTOR_TABLE_SLOT, VECTOR_MARKER };
constexpr auto VECTOR_FIELDS = fields(VECTOR_STRINGS, {
    {.name = "buffer", .slot = VECTOR_BUFFER, .accessor = Accessor::Opaque},
    {.name = "length", .slot = VECTOR_USIZE, .accessor = Accessor::Opaque},
    {.name = "capacity", .slot = VECTOR_USIZE, .accessor = Accessor::Opaque},
    {.name = "vtable", .slot = VECTOR_TABLE_SLOT, .accessor = Accessor::Opaque},
    {.name = "_marker", .slot = VECTOR_MARKER, .accessor = Accessor::Opaque},
});
constexpr MonoTypeLayout VECTOR_MONO = mono_layout({
    .name = "RVec",
    .item = item_info(ABI_STABLE_PACKAGE, 73, "abi_stable::std_types::vec::private"),
    .strings = VECTOR_STRINGS,
    .data = struct_data(VECTOR_FIELDS),
    .reflection = REFLECT_OPAQUE,
});

// ---- L12 ROption<RString> and L14 ROption<u64> ---------------------------------------------------

constexpr StringsBlob OPTIONAL_STRINGS{"field_0;RSome;RNone;"};
// The payload is whatever type the instance puts in slot 0: RSTRING for OPTIONAL_RSTRING, U64 for
// OPTIONAL_U64. That lets one description serve both.
constexpr auto OPTIONAL_FIELDS = fields(OPTIONAL_STRINGS, {{.name = "field_0", .slot = 0}});
// RSome comes first and holds the one field, RNone holds none. Together with the discriminants
// below, tag 0 therefore means a value is present and tag 1 that it is absent, the reverse of what
// one might expect.
constexpr std::uint8_t OPTIONAL_FIELD_COUNTS[] = {1, 0};
constexpr std::uint8_t OPTIONAL_DISCRIMINANTS[] = {0, 1};
constexpr MonoTypeLayout OPTIONAL_MONO = mono_layout({
    .name = "ROption",
    .item = item_info(ABI_STABLE_PACKAGE, 15, "abi_stable::std_types::option"),
    .strings = OPTIONAL_STRINGS,
    .data = enum_data(OPTIONAL_STRINGS, "RSome;RNone;", OPTIONAL_FIELD_COUNTS, OPTIONAL_FIELDS),
    .repr = REPR_U8,
});

// ---- L15 NonNull<u8>, L19 NonNull<Match>, L31 NonNull<()>: slot 0 the pointee, slot 1 the pointer --

constexpr auto NON_NULL_FIELDS = fields(TUPLE_FIELD_STRINGS, {{.name = "0", .slot = 1}});
// The type parameter is read from slot 0 while the field `0` uses slot 1, so an instance must list
// the pointee before the pointer, as in Slots<U8, CONST_POINTER_U8>.
constexpr MonoTypeLayout NON_NULL_MONO = mono_layout({
    .name = "NonNull",
    .item = std_item("std::ptr"),
    .strings = TUPLE_FIELD_STRINGS,
    .data = struct_data(NON_NULL_FIELDS),
    .generics = {.types = TYPE_PARAMETER_IN_FIRST_SLOT},
    .repr = REPR_TRANSPARENT,
});

// ---- L17 PrefixRef<'a, VecVTable> --------------------------------------------------------------


// ---- L18 PhantomData<u8>, L20 PhantomData<Match>, L32 PhantomData<&'a mut ()> --------------------

constexpr MonoTypeLayout PHANTOM_DATA_MONO = mono_layout({
    .name = "PhantomData",
    .item = std_item("std::marker"),
    .strings = TUPLE_FIELD_STRINGS,
    .data = struct_data({}),
    .generics = {.types = TYPE_PARAMETER_IN_FIRST_SLOT},
    .phantom_fields = TUPLE_FIELD_OF_FIRST_SLOT,
});

// ---- L22 *const u8, L24 *const Match, L29 *const AtomicUsize, L35 *const () --------------------------

constexpr MonoTypeLayout CONST_POINTER_MONO = mono_layout({
    .name = "*const",
    .item = std_item("<prelude>"),
    .strings = TUPLE_FIELD_STRINGS,
    .data = primitive_data(Primitive::ConstPtr),
    .generics = {.types = TYPE_PARAMETER_IN_FIRST_SLOT},
    .phantom_fields = TUPLE_FIELD_OF_FIRST_SLOT,
    .repr = REPR_PRIMITIVE,
});

// ---- L23 VecVTable (its description is in the header, shared with the boundary's tables) ------------


// ---- L25 UTypeId -------------------------------------------------------------------------------

constexpr StringsBlob TYPE_ID_STRINGS{"executable_identity;type_id_array;"};
// Slot 0 is the pointer to an AtomicUsize and slot 1 the 16-byte array, in the order of TYPE_ID's
// Slots list.
constexpr auto TYPE_ID_FIELDS = fields(TYPE_ID_STRINGS, {
    {.name = "executable_identity", .slot = 0, .accessor = Accessor::Opaque},
    {.name = "type_id_array", .slot = 1, .accessor = Accessor::Opaque},
});
constexpr MonoTypeLayout TYPE_ID_MONO = mono_layout({
    .name = "UTypeId",
    .item = item_info(ABI_STABLE_PACKAGE, 75, "abi_stable::std_types::utypeid"),
    .strings = TYPE_ID_STRINGS,
    .data = struct_data(TYPE_ID_FIELDS),
    .reflection = REFLECT_OPAQUE,
});

// ---- L27 RMut<'a> ------------------------------------------------------------------------------

constexpr StringsBlob MUTABLE_REFERENCE_STRINGS{"ref_;_marker;"};
// Of the two fields, the marker alone mentions a lifetime: parameter 0, the `'a` declared in the
// generics below. Lifetimes are given in pairs, so the unused second place is filled with None.
constexpr auto MUTABLE_REFERENCE_FIELDS = fields(MUTABLE_REFERENCE_STRINGS, {
    {.name = "ref_", .slot = 0, .accessor = Accessor::Opaque},
    {.name = "_marker", .slot = 1, .accessor = Accessor::Opaque,
     .lifetimes = inline_lifetimes({{lifetime_parameter(0), LifetimeIndex::None}})},
});
constexpr MonoTypeLayout MUTABLE_REFERENCE_MONO = mono_layout({
    .name = "RMut",
    .item = item_info(ABI_STABLE_PACKAGE, 112, "abi_stable::sabi_types::rmut"),
    .strings = MUTABLE_REFERENCE_STRINGS,
    .data = struct_data(MUTABLE_REFERENCE_FIELDS),
    .generics = {.lifetimes = "'a,", .lifetime_count = 1},
    .repr = REPR_TRANSPARENT,
    .reflection = REFLECT_OPAQUE,
});

// ---- L28 Exactness -----------------------------------------------------------------------------

constexpr StringsBlob EXACTNESS_STRINGS{"Exact;Above;"};
// Neither variant has a payload, which is why the field list passed below is empty and EXACTNESS
// is defined without slots.
constexpr std::uint8_t EXACTNESS_FIELD_COUNTS[] = {0, 0};
constexpr std::int64_t EXACTNESS_DISCRIMINANTS[] = {0, 1};
constexpr MonoTypeLayout EXACTNESS_MONO = mono_layout({
    .name = "Exactness",
    .item = item_info(ABI_STABLE_PACKAGE, 1448, "abi_stable::std_types::vec"),
    .strings = EXACTNESS_STRINGS,
    .data = enum_data(EXACTNESS_STRINGS, "Exact;Above;", EXACTNESS_FIELD_COUNTS, {}),
    .reflection = REFLECT_OPAQUE,
});

// ---- L30 [u8;16]: its length is a const generic -------------------------------------------------

// [launcher thread] Compares two lengths.
bool usize_equals(const void* left, const void* right) {
    // Reached through USIZE_CONSTANT_VTABLE, which passes untyped addresses. Both must point to a
    // 64-bit length, as BYTE_ARRAY_LENGTH is; neither is tested for null.
    return *static_cast<const std::uint64_t*>(left) == *static_cast<const std::uint64_t*>(right);
}

// [launcher thread] Appends a length's decimal digits to the launcher's text,
// growing it through the text's own operations table; 0 is the loader's "done".
std::uint8_t write_usize(const void* value, std::uint8_t, FfiString* text) {
    // The largest 64-bit number has 20 decimal digits, so 24 bytes hold any value.
    char digits[24];
    std::size_t count = 0;
    std::uint64_t rest = *static_cast<const std::uint64_t*>(value);
    // The test comes after the body so that a length of 0 still yields the digit "0" rather than
    // an empty text.
    do {
        // Digits come out lowest first, so they are stored from the end of the array backwards.
        // For 16, '6' goes to index 23 and then '1' to index 22, leaving `count` at 2 and the
        // digits in reading order.
        digits[sizeof digits - ++count] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    FfiVector& bytes = text->bytes;
    // Compares the spare room with the digits needed; the subtraction relies on length never
    // exceeding capacity. The request names the total capacity wanted, not the increase: a text of
    // 10 bytes that takes "16" asks for 12.
    if (bytes.capacity - bytes.length < count)
        bytes.operations->grow_capacity(&bytes, bytes.length + count, Exactness::AtLeast);
    // `bytes` is a reference, so the buffer address is read after any growth, which may have moved
    // the text. The source starts `count` bytes before the end of `digits`.
    std::memcpy(static_cast<char*>(bytes.buffer) + bytes.length, digits + sizeof digits - count, count);
    // The length is raised once the bytes are in place. No terminating zero is written, since the
    // text carries its own length.
    bytes.length += count;
    return 0;
}

// Ties the constant's type, USIZE, to the functions that read it. Both cast the address to a
// 64-bit number, so a constant of another type needs a table with functions of its own.
constexpr ConstGenericVTable USIZE_CONSTANT_VTABLE{0x7, nullptr, &USIZE, usize_equals, write_usize};
// A named object rather than a literal, because BYTE_ARRAY_CONSTANTS stores its address and the
// loader reads it later. It has to agree with the size of TypeIdentity::type_number, from which
// BYTE_ARRAY_16 is made.
constexpr std::uint64_t BYTE_ARRAY_LENGTH = 16;
constexpr ConstGeneric BYTE_ARRAY_CONSTANTS[] = {{&BYTE_ARRAY_LENGTH, &USIZE_CONSTANT_VTABLE}};

constexpr StringsBlob ARRAY_STRINGS{"element;"};
// The array is described as a primitive, which has no fields of its own, so its element type is
// recorded as a phantom field instead. Slot 0 is U8.
constexpr auto ARRAY_PHANTOM = fields(ARRAY_STRINGS, {{.name = "element", .slot = 0}});
// `constants` selects one entry from index 0 of the constants that ByteArraySlots supplies.
// Without that range and that list together, the length 16 would not be part of the description.
constexpr MonoTypeLayout BYTE_ARRAY_16_MONO = mono_layout({
    .name = "array",
    .item = std_item("<prelude>"),
    .strings = ARRAY_STRINGS,
    .data = primitive_data(Primitive::Array),
    .generics = {.types = TYPE_PARAMETER_IN_FIRST_SLOT, .constants = start_len(0, 1)},
    .phantom_fields = ARRAY_PHANTOM,
    .repr = REPR_PRIMITIVE,
});

// ---- L33 AtomicUsize ---------------------------------------------------------------------------

constexpr MonoTypeLayout ATOMIC_USIZE_MONO = mono_layout({
    .name = "AtomicUsize",
    .item = std_item("std::sync::atomic"),
    .strings = TUPLE_FIELD_STRINGS,
    .data = struct_data(TUPLE_FIELD_OF_FIRST_SLOT),
    .repr = REPR_TRANSPARENT,
});

// ---- L34 () ------------------------------------------------------------------------------------

constexpr MonoTypeLayout UNIT_MONO = mono_layout({
    .name = "()",
    .item = std_item("<prelude>"),
    .strings = NO_STRINGS,
    .data = struct_data({}),
});

// ---- L36 &'a mut () ----------------------------------------------------------------------------

constexpr MonoTypeLayout MUTABLE_UNIT_REFERENCE_MONO = mono_layout({
    .name = "&mut",
    .item = std_item("<prelude>"),
    .strings = TUPLE_FIELD_STRINGS,
    .data = primitive_data(Primitive::MutRef),
    .generics = {.lifetimes = "'a,", .lifetime_count = 1, .types = TYPE_PARAMETER_IN_FIRST_SLOT},
    .phantom_fields = TUPLE_FIELD_OF_FIRST_SLOT,
    .repr = REPR_PRIMITIVE,
    .reflection = REFLECT_DEREF_FIRST_SLOT,
});

// ---- The layouts: the records they describe, their slots (in the order that
// each type's fields number them) and what differs between instances --------------------------------

// The length of `[u8;16]`, a constant generic, beside its one slot.
struct ByteArraySlots {
    // Takes the place of a Slots list in BYTE_ARRAY_16, because Slots as used elsewhere names
    // layouts and no constants. The one getter is slot 0, the element type.
    static constexpr LayoutGetter GETTERS[] = {layout_of<U8>};
    static constexpr std::span<const ConstGeneric> CONSTANTS = BYTE_ARRAY_CONSTANTS;
};

using FunctionAddress = void (*)();

// The pattern for the definitions below: the layout itself, the C++ type that stands for the
// record, the shared description, and the slots that make this instance differ. MATCH_VECTOR uses
// the same type and description and differs in slots 0 and 3 alone.
constinit const TypeLayout BYTE_VECTOR = record_layout<BYTE_VECTOR, FfiVector, VECTOR_MONO,
        Slots<NON_NULL_U8, USIZE, VECTOR_TABLE_REFERENCE, PHANTOM_U8>>();
// The discriminants are given with the instance and not in OPTIONAL_MONO, so each of the two
// optional layouts has to pass them.
constinit const TypeLayout OPTIONAL_RSTRING = record_layout<OPTIONAL_RSTRING, FfiOptional<FfiString>, OPTIONAL_MONO,
        Slots<RSTRING>>({.discriminants = discriminants(OPTIONAL_DISCRIMINANTS)});
constinit const TypeLayout BOOL = record_layout<BOOL, bool, BOOL_MONO>();
constinit const TypeLayout OPTIONAL_U64 = record_layout<OPTIONAL_U64, FfiOptional<std::uint64_t>, OPTIONAL_MONO,
        Slots<U64>>({.discriminants = discriminants(OPTIONAL_DISCRIMINANTS)});
// `nonzero` marks types whose value is never null: NonNull, references and function pointers. The
// `*const` layouts leave it unset, since such a pointer may be null.
constinit const TypeLayout NON_NULL_U8 = record_layout<NON_NULL_U8, std::uint8_t*, NON_NULL_MONO,
        Slots<U8, CONST_POINTER_U8>>({.nonzero = true});
constinit const TypeLayout USIZE = record_layout<USIZE, std::size_t, USIZE_MONO>();
// The description comes from the header because an entry table's reference uses it as well; slot 0
// is the table type referred to.
constinit const TypeLayout VECTOR_TABLE_REFERENCE = record_layout<VECTOR_TABLE_REFERENCE, const VectorOpsTable*,
        PREFIX_REFERENCE_MONO, Slots<VECTOR_TABLE>>({.nonzero = true});
// A marker takes no room, hence ZeroSized, yet it still names its type through slot 0, both as
// type parameter and as phantom field.
constinit const TypeLayout PHANTOM_U8 = record_layout<PHANTOM_U8, ZeroSized, PHANTOM_DATA_MONO, Slots<U8>>();
constinit const TypeLayout NON_NULL_MATCH = record_layout<NON_NULL_MATCH, MatchItem*, NON_NULL_MONO,
        Slots<MATCH, CONST_POINTER_MATCH>>({.nonzero = true});
constinit const TypeLayout PHANTOM_MATCH = record_layout<PHANTOM_MATCH, ZeroSized, PHANTOM_DATA_MONO, Slots<MATCH>>();
constinit const TypeLayout U8 = record_layout<U8, std::uint8_t, U8_MONO>();
constinit const TypeLayout CONST_POINTER_U8 =
        record_layout<CONST_POINTER_U8, const std::uint8_t*, CONST_POINTER_MONO, Slots<U8>>();
// The fields that number these six slots are in the boundary's vector_table::MONO, so this order
// has to be kept in step with that header. The two function-pointer layouts sit in slots 0 and 2
// and are easily confused.
constinit const TypeLayout VECTOR_TABLE = record_layout<VECTOR_TABLE, VectorOpsTable, vector_table::MONO,
        Slots<FUNCTION_POINTER, TYPE_ID, UNSAFE_FUNCTION_POINTER, MUTABLE_REFERENCE, USIZE, EXACTNESS>>();
constinit const TypeLayout CONST_POINTER_MATCH =
        record_layout<CONST_POINTER_MATCH, const MatchItem*, CONST_POINTER_MONO, Slots<MATCH>>();
constinit const TypeLayout TYPE_ID =
        record_layout<TYPE_ID, TypeIdentity, TYPE_ID_MONO, Slots<CONST_POINTER_ATOMIC_USIZE, BYTE_ARRAY_16>>();
constinit const TypeLayout UNSAFE_FUNCTION_POINTER =
        record_layout<UNSAFE_FUNCTION_POINTER, FunctionAddress, UNSAFE_FUNCTION_POINTER_MONO>({.nonzero = true});
// A transparent wrapper: slot 1 is a zero-sized marker, so the record is a single pointer and
// void* can stand for it.
constinit const TypeLayout MUTABLE_REFERENCE = record_layout<MUTABLE_REFERENCE, void*, MUTABLE_REFERENCE_MONO,
        Slots<NON_NULL_UNIT, PHANTOM_MUTABLE_UNIT>>({.nonzero = true});
constinit const TypeLayout EXACTNESS =
        record_layout<EXACTNESS, Exactness, EXACTNESS_MONO>({.discriminants = discriminants(EXACTNESS_DISCRIMINANTS)});
constinit const TypeLayout CONST_POINTER_ATOMIC_USIZE = record_layout<CONST_POINTER_ATOMIC_USIZE,
        const std::atomic<std::size_t>*, CONST_POINTER_MONO, Slots<ATOMIC_USIZE>>();
// The C++ type is taken from the member itself, so a change to that member reaches this layout,
// but not the 16 in BYTE_ARRAY_LENGTH.
constinit const TypeLayout BYTE_ARRAY_16 =
        record_layout<BYTE_ARRAY_16, decltype(TypeIdentity::type_number), BYTE_ARRAY_16_MONO, ByteArraySlots>();
constinit const TypeLayout NON_NULL_UNIT =
        record_layout<NON_NULL_UNIT, void*, NON_NULL_MONO, Slots<UNIT, CONST_POINTER_UNIT>>({.nonzero = true});
// The marker's type is the reference `&'a mut ()`, not the unit type, so slot 0 leads to
// MUTABLE_UNIT_REFERENCE and from there to UNIT.
constinit const TypeLayout PHANTOM_MUTABLE_UNIT =
        record_layout<PHANTOM_MUTABLE_UNIT, ZeroSized, PHANTOM_DATA_MONO, Slots<MUTABLE_UNIT_REFERENCE>>();
constinit const TypeLayout ATOMIC_USIZE =
        record_layout<ATOMIC_USIZE, std::atomic<std::size_t>, ATOMIC_USIZE_MONO, Slots<USIZE>>();
constinit const TypeLayout UNIT = record_layout<UNIT, ZeroSized, UNIT_MONO>();
constinit const TypeLayout CONST_POINTER_UNIT =
        record_layout<CONST_POINTER_UNIT, const void*, CONST_POINTER_MONO, Slots<UNIT>>();
constinit const TypeLayout MUTABLE_UNIT_REFERENCE =
        record_layout<MUTABLE_UNIT_REFERENCE, void*, MUTABLE_UNIT_REFERENCE_MONO, Slots<UNIT>>({.nonzero = true});

}  // namespace

// ---- The layouts that the interfaces' entry tables reach ---------------------------------------

constinit const TypeLayout FUNCTION_POINTER =
        record_layout<FUNCTION_POINTER, FunctionAddress, FUNCTION_POINTER_MONO>({.nonzero = true});
// Declared extern in the header, so this layout and those below can be named by an interface's
// entry table, while BYTE_VECTOR, which it leads to, stays private to this file.
constinit const TypeLayout RSTRING = record_layout<RSTRING, FfiString, RSTRING_MONO, Slots<BYTE_VECTOR>>();
constinit const TypeLayout PLUGIN_INFO =
        record_layout<PLUGIN_INFO, PluginDescription, PLUGIN_INFO_MONO, Slots<RSTRING>>();
constinit const TypeLayout U64 = record_layout<U64, std::uint64_t, U64_MONO>();
// The order is that of MatchSlot: slot 1, for example, is what `description` and `icon` resolve
// to.
constinit const TypeLayout MATCH = record_layout<MATCH, MatchItem, MATCH_MONO,
        Slots<RSTRING, OPTIONAL_RSTRING, BOOL, OPTIONAL_U64>>();
// The order is that of HandleResultSlot, so Refresh carries a bool, and Copy and Stdout carry byte
// vectors.
constinit const TypeLayout HANDLE_RESULT = record_layout<HANDLE_RESULT, SelectionReply, HANDLE_RESULT_MONO,
        Slots<BOOL, BYTE_VECTOR>>({.discriminants = discriminants(HANDLE_RESULT_DISCRIMINANTS)});
// Slots 1 and 2 are the same layouts as in BYTE_VECTOR; the element type shows in the buffer
// pointer and the marker, which both lead to MATCH.
constinit const TypeLayout MATCH_VECTOR = record_layout<MATCH_VECTOR, FfiVector, VECTOR_MONO,
        Slots<NON_NULL_MATCH, USIZE, VECTOR_TABLE_REFERENCE, PHANTOM_MATCH>>();

}  // namespace trovex::lib
