// The nodes that the launcher's two `PluginRef` graphs share, written node by
// node from the launcher's own dumps. Each node is put at its named place;
// fields name the layout they lead to, slots list the getter array in its order.
#include "expected_nodes.hpp"

namespace launcher_sim::layout {
namespace {

using namespace expected_layout;

const std::string STD = "std;1.0.0";

constexpr Repr TRANSPARENT{ReprKind::Transparent};
constexpr Repr PRIMITIVE{ReprKind::Primitive};
// `ROption` fixes its discriminant to one byte, so this repr carries the integer type as well as
// the kind.
constexpr Repr INT_U8{ReprKind::Int, IntegerRepr::U8};

constexpr Reflection OPAQUE{ReflectionKind::Opaque};
constexpr Reflection DELEGATE_DEREF{ReflectionKind::DelegateDeref, 0};

constexpr std::uint8_t NONE = 0, ANONYMOUS = 1, PARAM_0 = 3;
const Lifetimes NO_LIFETIMES{};
// Stands for the elided lifetime of the `MutableReference` that `vector_operation` functions take
// as their first parameter.
const Lifetimes ANONYMOUS_SELF{false, {ANONYMOUS, NONE}};
// Refers to the `'a` that the type itself declares; only the `_marker` field of `RMut` carries it.
const Lifetimes FIRST_LIFETIME_PARAMETER{false, {PARAM_0, NONE}};

// `safe_function` writes 0 in the same place, and the comparison refuses a plugin function whose
// qualifiers differ.
constexpr std::uint16_t UNSAFE = 1;

Field field(std::string name, LayoutIndex layout, Accessor accessor = Accessor::Direct,
            Lifetimes lifetimes = NO_LIFETIMES) {
    // The false and the empty braces mark a plain field without function records;
    // `operation_field` and `vector_operation` set both the other way.
    return {std::move(name), layout, accessor, false, std::move(lifetimes), {}};
}

// A field of the vector table: an unsafe function of the vector it is given.
Field vector_operation(std::string name, std::string parameter_names, std::vector<LayoutIndex> parameters) {
    // The name is copied here and moved only on the next line, because the field and its function
    // record both need it. Swapping the two steps would give the function an emptied name.
    Function function{name, std::move(parameter_names), std::move(parameters), std::nullopt, UNSAFE, ANONYMOUS_SELF};
    return {std::move(name), UnsafeFunctionPointer, Accessor::Opaque, true, NO_LIFETIMES, {std::move(function)}};
}

// `size` serves as the alignment too, as with `u64` (8 and 8) or `bool` (1 and 1). A primitive
// where they differ, such as the 16-byte array aligned to 1, has to be written out in full.
Layout primitive(std::string name, std::uint64_t size, Primitive kind) {
    return {.name = std::move(name), .package_and_version = STD, .line = 0, .module_path = "<prelude>",
            .size = size, .alignment = size, .nonzero = false, .repr = PRIMITIVE, .reflection = MODULE,
            .data = DataKind::Primitive, .primitive = kind};
}

// *const T: a primitive with T as its type parameter and phantom field.
Layout const_pointer(LayoutIndex pointee) {
    // The phantom field is what leads the comparison on to the pointee: it walks phantom fields
    // for each kind of layout, but does not look at type parameters, and for a primitive it
    // otherwise checks only which primitive it is.
    return {.name = "*const", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 8,
            .alignment = 8, .nonzero = false, .repr = PRIMITIVE, .reflection = MODULE, .data = DataKind::Primitive,
            .primitive = Primitive::ConstPtr, .type_parameters = {pointee}, .strings = "0;", .slots = {pointee},
            .phantom_fields = {field("0", pointee)}};
}

// The pointee is listed as a slot because it is the type parameter, while the only field is the
// pointer. Both arguments must speak of the same type: `pointer` has to be the `*const` node of
// `pointee`, and nothing here checks that.
Layout non_null(LayoutIndex pointee, LayoutIndex pointer) {
    return {.name = "NonNull", .package_and_version = STD, .line = 0, .module_path = "std::ptr", .size = 8,
            .alignment = 8, .nonzero = true, .repr = TRANSPARENT, .reflection = MODULE, .data = DataKind::Struct,
            .type_parameters = {pointee}, .strings = "0;", .slots = {pointee, pointer},
            .fields = {field("0", pointer)}};
}

// Takes no room (size 0, alignment 1), so it adds nothing to the size of a struct that holds it,
// yet its phantom field still makes the marked type part of the comparison.
Layout phantom_data(LayoutIndex marked) {
    return {.name = "PhantomData", .package_and_version = STD, .line = 0, .module_path = "std::marker", .size = 0,
            .alignment = 1, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct,
            .type_parameters = {marked}, .strings = "0;", .slots = {marked}, .phantom_fields = {field("0", marked)}};
}

// The table hangs on a phantom field, as the eight bytes are only a pointer to it. Being a struct,
// this node can also stand at the root of a graph, where the comparison refuses a prefix type.
Layout prefix_reference(LayoutIndex table) {
    return {.name = "PrefixRef", .package_and_version = ABI_STABLE, .line = 392,
            .module_path = "abi_stable::prefix_type::prefix_ref", .size = 8, .alignment = 8, .nonzero = true,
            .repr = TRANSPARENT, .reflection = DELEGATE_DEREF, .data = DataKind::Struct, .lifetime_count = 1,
            .lifetime_names = "'a,", .type_parameters = {table}, .strings = "0;", .slots = {table},
            .phantom_fields = {field("0", table)}};
}

// Buffer, length, capacity and vtable take 8 bytes each, which makes 32; the marker has size 0.
// `Usize` is one slot though two fields use it. The element type shows only in `buffer` and
// `marker`, so both must be made for the same element.
Layout vector_layout(LayoutIndex buffer, LayoutIndex marker) {
    return {.name = "RVec", .package_and_version = ABI_STABLE, .line = 73,
            .module_path = "abi_stable::std_types::vec::private", .size = 32, .alignment = 8, .nonzero = false,
            .repr = C, .reflection = OPAQUE, .data = DataKind::Struct,
            .strings = "buffer;length;capacity;vtable;_marker;", .slots = {buffer, Usize, VectorTableReference, marker},
            .fields = {field("buffer", buffer, Accessor::Opaque), field("length", Usize, Accessor::Opaque),
                       field("capacity", Usize, Accessor::Opaque),
                       field("vtable", VectorTableReference, Accessor::Opaque),
                       field("_marker", marker, Accessor::Opaque)}};
}

// The caller gives the size because it depends on the value: the one-byte discriminant is padded
// to 8, so a 32-byte string gives 40 and a `u64` gives 16. The alignment is fixed at 8, so the
// helper fits only values aligned to 8. Counts {1, 0} give `field_0` to `RSome`.
Layout optional_layout(LayoutIndex value, std::uint64_t size) {
    return {.name = "ROption", .package_and_version = ABI_STABLE, .line = 15,
            .module_path = "abi_stable::std_types::option", .size = size, .alignment = 8, .nonzero = false,
            .repr = INT_U8, .reflection = MODULE, .data = DataKind::Enum, .strings = "field_0;RSome;RNone;",
            .slots = {value}, .fields = {field("field_0", value)},
            .enumeration = {"RSome;RNone;", {1, 0}, true, DiscriminantKind::U8, {0, 1}}};
}

// Opaque, so it says nothing of a signature: parameters and returns are kept in the function
// records of the field that holds the pointer. The safe and the unsafe pointer share name and
// shape, and only `line` tells their nodes apart.
Layout function_pointer(std::uint32_t line) {
    return {.name = "AFunctionPointer", .package_and_version = ABI_STABLE, .line = line,
            .module_path = "abi_stable::abi_stability::stable_abi_trait", .size = 8, .alignment = 8, .nonzero = true,
            .repr = C, .reflection = OPAQUE, .data = DataKind::Opaque};
}

// The interface's own records: the same in both interfaces but for the package text.
void add_interface_records(Graph& graph, const std::string& package) {
    // Two strings of 32 bytes make 64. Both fields lead to the same node, so `String` is listed
    // once in the slots.
    graph.layouts[Info] = {
        .name = "PluginInfo", .package_and_version = package, .line = 24, .module_path = "anyrun_interface",
        .size = 64, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct,
        .strings = "name;icon;", .slots = {String}, .fields = {field("name", String), field("icon", String)}};
    // The size follows from the fields in order: 32 for the title, 40 for the description, 1 for
    // the flag padded to 8, 40 for the icon and 16 for the id, which is 136. Reordering or
    // changing a field means working this out again.
    graph.layouts[Match] = {
        .name = "Match", .package_and_version = package, .line = 36, .module_path = "anyrun_interface",
        .size = 136, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct,
        .strings = "title;description;use_pango;icon;id;", .slots = {String, OptionalString, Bool, OptionalU64},
        .fields = {field("title", String), field("description", OptionalString), field("use_pango", Bool),
                   field("icon", OptionalString), field("id", OptionalU64)}};
    // The fields of all variants stand in one flat list, and the counts {0, 1, 1, 1} share it out:
    // `Close` has none, `Refresh` the `Bool`, `Copy` and `Stdout` one `ByteVector` each. That is
    // why `field_0` appears three times.
    graph.layouts[HandleResult] = {
        .name = "HandleResult", .package_and_version = package, .line = 50, .module_path = "anyrun_interface",
        .size = 40, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Enum,
        .strings = "field_0;field_0;field_0;Close;Refresh;Copy;Stdout;", .slots = {Bool, ByteVector},
        .fields = {field("field_0", Bool), field("field_0", ByteVector), field("field_0", ByteVector)},
        .enumeration = {"Close;Refresh;Copy;Stdout;", {0, 1, 1, 1}, true, DiscriminantKind::Isize, {0, 1, 2, 3}}};
}

void add_vector_table(Graph& graph) {
    // Unlike the entry tables, the first suffix field here is 4, the number of fields, and the
    // size is that of four 8-byte pointers, 32. `type_id` is written out by hand because it is a
    // safe function with a return, which `vector_operation` cannot describe.
    graph.layouts[VectorTable] = {
        .name = "VecVTable", .package_and_version = ABI_STABLE, .line = 1491,
        .module_path = "abi_stable::std_types::vec", .size = 32, .alignment = 8, .nonzero = false, .repr = C,
        .reflection = OPAQUE, .data = DataKind::PrefixType,
        .strings = "type_id;destructor;,grow_capacity_to;,,,shrink_to_fit;,",
        .slots = {FunctionPointer, TypeId, UnsafeFunctionPointer, MutableReference, Usize, Exactness},
        .fields = {{"type_id", FunctionPointer, Accessor::Opaque, true, NO_LIFETIMES,
                    {safe_function("type_id", "", {}, TypeId)}},
                   vector_operation("destructor", ",", {MutableReference}),
                   vector_operation("grow_capacity_to", ",,,", {MutableReference, Usize, Exactness}),
                   vector_operation("shrink_to_fit", ",", {MutableReference})},
        .prefix_type = {4, 0, 0xF}};
    // An 8-byte pointer and a 16-byte array make 24.
    graph.layouts[TypeId] = {
        .name = "UTypeId", .package_and_version = ABI_STABLE, .line = 75,
        .module_path = "abi_stable::std_types::utypeid", .size = 24, .alignment = 8, .nonzero = false, .repr = C,
        .reflection = OPAQUE, .data = DataKind::Struct, .strings = "executable_identity;type_id_array;",
        .slots = {ConstPointerAtomicUsize, ByteArray},
        .fields = {field("executable_identity", ConstPointerAtomicUsize, Accessor::Opaque),
                   field("type_id_array", ByteArray, Accessor::Opaque)}};
    // The pointer leads to `()`, so the node does not depend on what is referred to, and one node
    // serves each operation of the vector table.
    graph.layouts[MutableReference] = {
        .name = "RMut", .package_and_version = ABI_STABLE, .line = 112, .module_path = "abi_stable::sabi_types::rmut",
        .size = 8, .alignment = 8, .nonzero = true, .repr = TRANSPARENT, .reflection = OPAQUE,
        .data = DataKind::Struct, .lifetime_count = 1, .lifetime_names = "'a,", .strings = "ref_;_marker;",
        .slots = {NonNullUnit, PhantomMutableUnitReference},
        .fields = {field("ref_", NonNullUnit, Accessor::Opaque),
                   field("_marker", PhantomMutableUnitReference, Accessor::Opaque, FIRST_LIFETIME_PARAMETER)}};
    // Neither variant has fields, hence counts {0, 0} and no slots.
    graph.layouts[Exactness] = {
        .name = "Exactness", .package_and_version = ABI_STABLE, .line = 1448,
        .module_path = "abi_stable::std_types::vec", .size = 4, .alignment = 4, .nonzero = false, .repr = C,
        .reflection = OPAQUE, .data = DataKind::Enum, .strings = "Exact;Above;",
        .enumeration = {"Exact;Above;", {0, 0}, true, DiscriminantKind::Isize, {0, 1}}};
}

void add_standard_types(Graph& graph) {
    // A size of 8 fixes these graphs to a 64-bit target, as do the 8-byte pointers.
    graph.layouts[Usize] = primitive("usize", 8, Primitive::Usize);
    graph.layouts[Bool] = primitive("bool", 1, Primitive::Bool);
    graph.layouts[U64] = primitive("u64", 8, Primitive::U64);
    graph.layouts[U8] = primitive("u8", 1, Primitive::U8);
    // Each `NonNull` node is paired with the `*const` node of the same pointee, written further
    // down; the index is enough, since the places already exist.
    graph.layouts[NonNullMatch] = non_null(Match, ConstPointerMatch);
    graph.layouts[NonNullU8] = non_null(U8, ConstPointerU8);
    graph.layouts[NonNullUnit] = non_null(Unit, ConstPointerUnit);
    graph.layouts[PhantomMatch] = phantom_data(Match);
    graph.layouts[PhantomU8] = phantom_data(U8);
    graph.layouts[PhantomMutableUnitReference] = phantom_data(MutableUnitReference);
    graph.layouts[ConstPointerMatch] = const_pointer(Match);
    graph.layouts[ConstPointerU8] = const_pointer(U8);
    graph.layouts[ConstPointerAtomicUsize] = const_pointer(AtomicUsize);
    graph.layouts[ConstPointerUnit] = const_pointer(Unit);
    // The length is a const parameter held as the eight bytes of a `usize`, lowest first, so 16
    // stands in the first byte. It has to agree with `size`, 16 elements of one byte.
    graph.layouts[ByteArray] = {
        .name = "array", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 16,
        .alignment = 1, .nonzero = false, .repr = PRIMITIVE, .reflection = MODULE, .data = DataKind::Primitive,
        .primitive = Primitive::Array, .type_parameters = {U8},
        .const_parameters = {{Usize, {16, 0, 0, 0, 0, 0, 0, 0}}}, .strings = "element;", .slots = {U8},
        .phantom_fields = {field("element", U8)}};
    graph.layouts[AtomicUsize] = {
        .name = "AtomicUsize", .package_and_version = STD, .line = 0, .module_path = "std::sync::atomic",
        .size = 8, .alignment = 8, .nonzero = false, .repr = TRANSPARENT, .reflection = MODULE,
        .data = DataKind::Struct, .strings = "0;", .slots = {Usize}, .fields = {field("0", Usize)}};
    // Needed only as a pointee. A function that returns nothing has no return index at all and
    // does not point here.
    graph.layouts[Unit] = {
        .name = "()", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 0, .alignment = 1,
        .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct};
    graph.layouts[MutableUnitReference] = {
        .name = "&mut", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 8,
        .alignment = 8, .nonzero = true, .repr = PRIMITIVE, .reflection = DELEGATE_DEREF,
        .data = DataKind::Primitive, .primitive = Primitive::MutRef, .lifetime_count = 1, .lifetime_names = "'a,",
        .type_parameters = {Unit}, .strings = "0;", .slots = {Unit}, .phantom_fields = {field("0", Unit)}};
}

}  // namespace

// The type of each operation is the same opaque pointer node, so the function record is the only
// place where its signature is kept.
Field operation_field(std::string name, Function function) {
    return {std::move(name), FunctionPointer, Accessor::Method, true, NO_LIFETIMES, {std::move(function)}};
}

Function safe_function(std::string name, std::string parameter_names, std::vector<LayoutIndex> parameters,
                       std::optional<LayoutIndex> returns) {
    // The 0 means no qualifiers. `returns` stays absent for `()`, and the comparison tells an
    // absent return from one that names a layout.
    return {std::move(name), std::move(parameter_names), std::move(parameters), returns, 0, NO_LIFETIMES};
}

Graph graph_with_shared_nodes(const std::string& interface_package, std::size_t node_count) {
    Graph graph;
    // Every place must exist before the assignments below, which index without a check;
    // `node_count` therefore has to cover all shared nodes. Nodes refer to each other by index, so
    // they can be written in whatever order and may form cycles. A place nobody writes keeps a
    // default layout.
    graph.layouts.resize(node_count);
    graph.layouts[PluginReference] = prefix_reference(PluginTable);
    graph.layouts[FunctionPointer] = function_pointer(1372);
    graph.layouts[UnsafeFunctionPointer] = function_pointer(1384);
    graph.layouts[String] = {
        .name = "RString", .package_and_version = ABI_STABLE, .line = 51,
        .module_path = "abi_stable::std_types::string", .size = 32, .alignment = 8, .nonzero = false, .repr = C,
        .reflection = OPAQUE, .data = DataKind::Struct, .strings = "inner;", .slots = {ByteVector},
        .fields = {field("inner", ByteVector, Accessor::Opaque)}};
    graph.layouts[ByteVector] = vector_layout(NonNullU8, PhantomU8);
    graph.layouts[MatchVector] = vector_layout(NonNullMatch, PhantomMatch);
    graph.layouts[OptionalString] = optional_layout(String, 40);
    graph.layouts[OptionalU64] = optional_layout(U64, 16);
    graph.layouts[VectorTableReference] = prefix_reference(VectorTable);
    // Only these records carry the interface's package text; the other nodes name `ABI_STABLE` or
    // `STD`, whichever interface asks.
    add_interface_records(graph, interface_package);
    add_vector_table(graph);
    add_standard_types(graph);
    return graph;
}

}  // namespace launcher_sim::layout
