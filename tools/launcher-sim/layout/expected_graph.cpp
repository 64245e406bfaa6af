// The launcher's `PluginRef` layout graph, written node by node from the
// launcher's own dump. Labels Ln are the dump's; fields name the layout they
// lead to, slots list the getter array in its order.
#include "expected_graph.hpp"

namespace launcher_sim::layout {
namespace {

// The dump counts labels from 1 and the vector of layouts counts from 0, so L(1) is index 0 and
// L(36) is index 35. A layout is known only by its place in the list.
constexpr LayoutIndex L(int label) { return static_cast<LayoutIndex>(label - 1); }

// Package and version form one string, parted by a semicolon. These strings are set up during
// static initialisation, so expected_graph must not be called from another source file's static
// initialiser, which could run before them.
const std::string INTERFACE = "anyrun-interface;0.1.0";
const std::string ABI_STABLE = "abi_stable;0.11.3";
const std::string STD = "std;1.0.0";

constexpr Repr C{ReprKind::C};
constexpr Repr TRANSPARENT{ReprKind::Transparent};
constexpr Repr PRIMITIVE{ReprKind::Primitive};
// Used by ROption alone, whose tag is a single byte and whose discriminants are listed as U8. The
// other enums have the C representation and list theirs as Isize.
constexpr Repr INT_U8{ReprKind::Int, IntegerRepr::U8};

constexpr Reflection MODULE{ReflectionKind::Module};
// Goes together with Accessor::Opaque: where a layout marked so has fields, each of them is opaque
// too. Both have to change together.
constexpr Reflection OPAQUE{ReflectionKind::Opaque};
constexpr Reflection DELEGATE_DEREF{ReflectionKind::DelegateDeref, 0};

// Codes for a lifetime. They are listed in pairs, so a single lifetime is followed by NONE to fill
// the second place.
constexpr std::uint8_t NONE = 0, ANONYMOUS = 1, PARAM_0 = 3;
const Lifetimes NO_LIFETIMES{};
// For a function with one unnamed lifetime, here the three vector operations that take an RMut as
// their first parameter.
const Lifetimes ANONYMOUS_SELF{false, {ANONYMOUS, NONE}};
// For a field that uses the first lifetime its own type declares, as `_marker` of RMut uses 'a.
const Lifetimes FIRST_LIFETIME_PARAMETER{false, {PARAM_0, NONE}};

// Only the three vector operations that take an RMut are marked UNSAFE in this graph; the default
// in function() is SAFE.
constexpr std::uint16_t SAFE = 0, UNSAFE = 1;

// A plain data field: the flag that marks functions is false and the list of functions stays
// empty.
Field field(std::string name, LayoutIndex layout, Accessor accessor = Accessor::Direct,
            Lifetimes lifetimes = NO_LIFETIMES) {
    return {std::move(name), layout, accessor, false, std::move(lifetimes), {}};
}

// `layout` is that of the function pointer itself, L(3) or L(26); what the function takes and
// returns is in `function`. Lifetimes belong to the signature, so the field itself has none.
Field function_field(std::string name, LayoutIndex layout, Accessor accessor, Function function) {
    return {std::move(name), layout, accessor, true, NO_LIFETIMES, {std::move(function)}};
}

// `parameter_names` closes each parameter's name with a comma. The names are empty here, so only
// the commas remain: "" for no parameter, "," for one and ",,," for three. Their number must equal
// the size of `parameters`. An empty `returns` stands for a function that returns nothing.
Function function(std::string name, std::string parameter_names, std::vector<LayoutIndex> parameters,
                  std::optional<LayoutIndex> returns, std::uint16_t qualifiers = SAFE,
                  Lifetimes lifetimes = NO_LIFETIMES) {
    return {std::move(name), std::move(parameter_names), std::move(parameters), returns, qualifiers,
            std::move(lifetimes)};
}

// Alignment is taken from the size, which holds for the integers and the bool built here; the
// 16-byte array is aligned to 1 and is therefore written out by hand.
Layout primitive(std::string name, std::uint64_t size, Primitive kind) {
    // Designated initialisers must follow the order in which Layout declares its members. Members
    // left out, such as slots and fields here, take their defaults.
    return {.name = std::move(name), .package_and_version = STD, .line = 0, .module_path = "<prelude>",
            .size = size, .alignment = size, .nonzero = false, .repr = PRIMITIVE, .reflection = MODULE,
            .data = DataKind::Primitive, .primitive = kind};
}

// *const T: a primitive with T as its type parameter and phantom field.
Layout const_pointer(LayoutIndex pointee) {
    // The pointee is a phantom field because the pointer does not contain it. A raw pointer may be
    // null, so nonzero is false, unlike in non_null.
    return {.name = "*const", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 8,
            .alignment = 8, .nonzero = false, .repr = PRIMITIVE, .reflection = MODULE, .data = DataKind::Primitive,
            .primitive = Primitive::ConstPtr, .type_parameters = {pointee}, .strings = "0;", .slots = {pointee},
            .phantom_fields = {field("0", pointee)}};
}

// `pointer` must be the const_pointer of the same `pointee`. L(15) shows the pairing: it is built
// from L(21), the byte, and L(22), which is the pointer to L(21).
Layout non_null(LayoutIndex pointee, LayoutIndex pointer) {
    // The type parameter takes the first slot and the field's layout the second; only the pointer
    // is a real field.
    return {.name = "NonNull", .package_and_version = STD, .line = 0, .module_path = "std::ptr", .size = 8,
            .alignment = 8, .nonzero = true, .repr = TRANSPARENT, .reflection = MODULE, .data = DataKind::Struct,
            .type_parameters = {pointee}, .strings = "0;", .slots = {pointee, pointer},
            .fields = {field("0", pointer)}};
}

// Takes no space, so the size is 0 and the alignment 1; the marked type shows up only as type
// parameter and phantom field.
Layout phantom_data(LayoutIndex marked) {
    return {.name = "PhantomData", .package_and_version = STD, .line = 0, .module_path = "std::marker", .size = 0,
            .alignment = 1, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct,
            .type_parameters = {marked}, .strings = "0;", .slots = {marked}, .phantom_fields = {field("0", marked)}};
}

// A pointer to a table of functions, used for the root L(1), which leads to Plugin, and for L(17),
// which leads to VecVTable. The table is reached through the type parameter and a phantom field,
// as no ordinary field is listed.
Layout prefix_reference(LayoutIndex table) {
    return {.name = "PrefixRef", .package_and_version = ABI_STABLE, .line = 392,
            .module_path = "abi_stable::prefix_type::prefix_ref", .size = 8, .alignment = 8, .nonzero = true,
            .repr = TRANSPARENT, .reflection = DELEGATE_DEREF, .data = DataKind::Struct, .lifetime_count = 1,
            .lifetime_names = "'a,", .type_parameters = {table}, .strings = "0;", .slots = {table},
            .phantom_fields = {field("0", table)}};
}

// `buffer` and `marker` have to be built for the same element: L(15) with L(18) for bytes, L(19)
// with L(20) for matches. The size does not depend on the element, because the buffer is a
// pointer: four members of 8 bytes and an empty marker make 32.
Layout vector_layout(LayoutIndex buffer, LayoutIndex marker) {
    // Length and capacity have the same layout and share one slot, so five fields lead to only
    // four slots.
    return {.name = "RVec", .package_and_version = ABI_STABLE, .line = 73,
            .module_path = "abi_stable::std_types::vec::private", .size = 32, .alignment = 8, .nonzero = false,
            .repr = C, .reflection = OPAQUE, .data = DataKind::Struct,
            .strings = "buffer;length;capacity;vtable;_marker;", .slots = {buffer, L(16), L(17), marker},
            .fields = {field("buffer", buffer, Accessor::Opaque), field("length", L(16), Accessor::Opaque),
                       field("capacity", L(16), Accessor::Opaque), field("vtable", L(17), Accessor::Opaque),
                       field("_marker", marker, Accessor::Opaque)}};
}

// The size is passed in because it depends on the value: the one-byte tag is padded to 8 bytes, so
// a 32-byte string gives 40 and an 8-byte integer gives 16. The fixed alignment of 8 suits only
// values that are themselves aligned to 8.
Layout optional_layout(LayoutIndex value, std::uint64_t size) {
    // The field counts {1, 0} give the single field to RSome and none to RNone, and the
    // discriminants {0, 1} agree with the tag values of ROption in abi.hpp.
    return {.name = "ROption", .package_and_version = ABI_STABLE, .line = 15,
            .module_path = "abi_stable::std_types::option", .size = size, .alignment = 8, .nonzero = false,
            .repr = INT_U8, .reflection = MODULE, .data = DataKind::Enum, .strings = "field_0;RSome;RNone;",
            .slots = {value}, .fields = {field("field_0", value)},
            .enumeration = {"RSome;RNone;", {1, 0}, true, DiscriminantKind::U8, {0, 1}}};
}

// The two uses differ only in their line: L(3) serves the functions without a lifetime, L(26) the
// unsafe ones that borrow an RMut.
Layout function_pointer(std::uint32_t line) {
    return {.name = "AFunctionPointer", .package_and_version = ABI_STABLE, .line = line,
            .module_path = "abi_stable::abi_stability::stable_abi_trait", .size = 8, .alignment = 8, .nonzero = true,
            .repr = C, .reflection = OPAQUE, .data = DataKind::Opaque};
}

// Labels run breadth first from the root L(1): going through the slots of each layout in turn, a
// layout gets the next number when it is first met. Plugin's slots thus give L(3) to L(9), RString
// adds L(10) and PollResult adds L(11). Since links are indices and not pointers, a layout can
// name one that comes later in the list. Inserting or moving an entry shifts the labels after it,
// and each L(n) that refers to them has to follow.
Graph build_expected_graph() {
    // In each layout, `strings` lists the names that its fields, functions and variants use, each
    // closed by a semicolon, with a function's parameter names right behind the function's name. A
    // renamed field therefore changes in two places, and a renamed variant in `enumeration` as
    // well.
    Graph graph;
    // A layout appears once in `slots`, at its first use: PluginInfo has two string fields but one
    // slot. In an enum the field counts deal out `fields` in order, so {0, 1, 1, 1} in
    // HandleResult gives Close nothing, Refresh the bool, and Copy and Stdout a vector each. The
    // last number of `prefix_type` has one bit per function, 0x1F for Plugin's five and 0xF for
    // VecVTable's four. Sizes include padding: Match is 32 + 40 + 8 + 40 + 16 = 136, where the
    // bool takes up 8.
    graph.layouts = {
        /* L1 */ prefix_reference(L(2)),
        /* L2 */
        {.name = "Plugin", .package_and_version = INTERFACE, .line = 11, .module_path = "anyrun_interface",
         .size = 0, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE,
         .data = DataKind::PrefixType, .strings = "init;,info;get_matches;,poll_matches;,handle_selection;,",
         .slots = {L(3), L(4), L(5), L(6), L(7), L(8), L(9)},
         .fields = {function_field("init", L(3), Accessor::Method, function("init", ",", {L(4)}, std::nullopt)),
                    function_field("info", L(3), Accessor::Method, function("info", "", {}, L(5))),
                    function_field("get_matches", L(3), Accessor::Method,
                                   function("get_matches", ",", {L(4)}, L(6))),
                    function_field("poll_matches", L(3), Accessor::Method,
                                   function("poll_matches", ",", {L(6)}, L(7))),
                    function_field("handle_selection", L(3), Accessor::Method,
                                   function("handle_selection", ",", {L(8)}, L(9)))},
         .prefix_type = {0, 0, 0x1F}},
        /* L3 */ function_pointer(1372),
        /* L4 */
        {.name = "RString", .package_and_version = ABI_STABLE, .line = 51,
         .module_path = "abi_stable::std_types::string", .size = 32, .alignment = 8, .nonzero = false, .repr = C,
         .reflection = OPAQUE, .data = DataKind::Struct, .strings = "inner;", .slots = {L(10)},
         .fields = {field("inner", L(10), Accessor::Opaque)}},
        /* L5 */
        {.name = "PluginInfo", .package_and_version = INTERFACE, .line = 24, .module_path = "anyrun_interface",
         .size = 64, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct,
         .strings = "name;icon;", .slots = {L(4)}, .fields = {field("name", L(4)), field("icon", L(4))}},
        /* L6 */ primitive("u64", 8, Primitive::U64),
        /* L7 */
        {.name = "PollResult", .package_and_version = INTERFACE, .line = 64, .module_path = "anyrun_interface",
         .size = 40, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Enum,
         .strings = "field_0;Ready;Pending;Cancelled;", .slots = {L(11)}, .fields = {field("field_0", L(11))},
         .enumeration = {"Ready;Pending;Cancelled;", {1, 0, 0}, true, DiscriminantKind::Isize, {0, 1, 2}}},
        /* L8 */
        {.name = "Match", .package_and_version = INTERFACE, .line = 36, .module_path = "anyrun_interface",
         .size = 136, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct,
         .strings = "title;description;use_pango;icon;id;", .slots = {L(4), L(12), L(13), L(14)},
         .fields = {field("title", L(4)), field("description", L(12)), field("use_pango", L(13)),
                    field("icon", L(12)), field("id", L(14))}},
        /* L9 */
        {.name = "HandleResult", .package_and_version = INTERFACE, .line = 50, .module_path = "anyrun_interface",
         .size = 40, .alignment = 8, .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Enum,
         .strings = "field_0;field_0;field_0;Close;Refresh;Copy;Stdout;", .slots = {L(13), L(10)},
         .fields = {field("field_0", L(13)), field("field_0", L(10)), field("field_0", L(10))},
         .enumeration = {"Close;Refresh;Copy;Stdout;", {0, 1, 1, 1}, true, DiscriminantKind::Isize, {0, 1, 2, 3}}},
        /* L10 */ vector_layout(L(15), L(18)),
        /* L11 */ vector_layout(L(19), L(20)),
        /* L12 */ optional_layout(L(4), 40),
        /* L13 */ primitive("bool", 1, Primitive::Bool),
        /* L14 */ optional_layout(L(6), 16),
        /* L15 */ non_null(L(21), L(22)),
        /* L16 */ primitive("usize", 8, Primitive::Usize),
        /* L17 */ prefix_reference(L(23)),
        /* L18 */ phantom_data(L(21)),
        /* L19 */ non_null(L(8), L(24)),
        /* L20 */ phantom_data(L(8)),
        /* L21 */ primitive("u8", 1, Primitive::U8),
        /* L22 */ const_pointer(L(21)),
        /* L23 */
        {.name = "VecVTable", .package_and_version = ABI_STABLE, .line = 1491,
         .module_path = "abi_stable::std_types::vec", .size = 32, .alignment = 8, .nonzero = false, .repr = C,
         .reflection = OPAQUE, .data = DataKind::PrefixType,
         .strings = "type_id;destructor;,grow_capacity_to;,,,shrink_to_fit;,",
         .slots = {L(3), L(25), L(26), L(27), L(16), L(28)},
         .fields = {function_field("type_id", L(3), Accessor::Opaque, function("type_id", "", {}, L(25))),
                    function_field("destructor", L(26), Accessor::Opaque,
                                   function("destructor", ",", {L(27)}, std::nullopt, UNSAFE, ANONYMOUS_SELF)),
                    function_field("grow_capacity_to", L(26), Accessor::Opaque,
                                   function("grow_capacity_to", ",,,", {L(27), L(16), L(28)}, std::nullopt, UNSAFE,
                                            ANONYMOUS_SELF)),
                    function_field("shrink_to_fit", L(26), Accessor::Opaque,
                                   function("shrink_to_fit", ",", {L(27)}, std::nullopt, UNSAFE, ANONYMOUS_SELF))},
         .prefix_type = {4, 0, 0xF}},
        /* L24 */ const_pointer(L(8)),
        /* L25 */
        {.name = "UTypeId", .package_and_version = ABI_STABLE, .line = 75,
         .module_path = "abi_stable::std_types::utypeid", .size = 24, .alignment = 8, .nonzero = false, .repr = C,
         .reflection = OPAQUE, .data = DataKind::Struct, .strings = "executable_identity;type_id_array;",
         .slots = {L(29), L(30)},
         .fields = {field("executable_identity", L(29), Accessor::Opaque),
                    field("type_id_array", L(30), Accessor::Opaque)}},
        /* L26 */ function_pointer(1384),
        /* L27 */
        {.name = "RMut", .package_and_version = ABI_STABLE, .line = 112, .module_path = "abi_stable::sabi_types::rmut",
         .size = 8, .alignment = 8, .nonzero = true, .repr = TRANSPARENT, .reflection = OPAQUE,
         .data = DataKind::Struct, .lifetime_count = 1, .lifetime_names = "'a,", .strings = "ref_;_marker;",
         .slots = {L(31), L(32)},
         .fields = {field("ref_", L(31), Accessor::Opaque),
                    field("_marker", L(32), Accessor::Opaque, FIRST_LIFETIME_PARAMETER)}},
        /* L28 */
        {.name = "Exactness", .package_and_version = ABI_STABLE, .line = 1448,
         .module_path = "abi_stable::std_types::vec", .size = 4, .alignment = 4, .nonzero = false, .repr = C,
         .reflection = OPAQUE, .data = DataKind::Enum, .strings = "Exact;Above;",
         .enumeration = {"Exact;Above;", {0, 0}, true, DiscriminantKind::Isize, {0, 1}}},
        /* L29 */ const_pointer(L(33)),
        /* L30 */
        {.name = "array", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 16,
         .alignment = 1, .nonzero = false, .repr = PRIMITIVE, .reflection = MODULE, .data = DataKind::Primitive,
         .primitive = Primitive::Array, .type_parameters = {L(21)},
         .const_parameters = {{L(16), {16, 0, 0, 0, 0, 0, 0, 0}}}, .strings = "element;", .slots = {L(21)},
         .phantom_fields = {field("element", L(21))}},
        /* L31 */ non_null(L(34), L(35)),
        /* L32 */ phantom_data(L(36)),
        /* L33 */
        {.name = "AtomicUsize", .package_and_version = STD, .line = 0, .module_path = "std::sync::atomic",
         .size = 8, .alignment = 8, .nonzero = false, .repr = TRANSPARENT, .reflection = MODULE,
         .data = DataKind::Struct, .strings = "0;", .slots = {L(16)}, .fields = {field("0", L(16))}},
        /* L34 */
        {.name = "()", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 0, .alignment = 1,
         .nonzero = false, .repr = C, .reflection = MODULE, .data = DataKind::Struct},
        /* L35 */ const_pointer(L(34)),
        /* L36 */
        {.name = "&mut", .package_and_version = STD, .line = 0, .module_path = "<prelude>", .size = 8,
         .alignment = 8, .nonzero = true, .repr = PRIMITIVE, .reflection = DELEGATE_DEREF,
         .data = DataKind::Primitive, .primitive = Primitive::MutRef, .lifetime_count = 1, .lifetime_names = "'a,",
         .type_parameters = {L(34)}, .strings = "0;", .slots = {L(34)}, .phantom_fields = {field("0", L(34))}},
    };
    return graph;
}

}  // namespace

// Built once, at the first call, and shared by all callers after that; the initialisation of a
// local static is thread-safe, and the reference stays valid until the program ends.
const Graph& expected_graph() {
    static const Graph graph = build_expected_graph();
    return graph;
}

}  // namespace launcher_sim::layout
