// The stand-in's own reader of the loader's binary layout format. Layouts are
// numbered in the order they are first reached (slots, then const-parameter
// layouts), as the loader's dump numbers them.
#include "graph_reader.hpp"

#include <cstdint>
#include <map>

#include "binary_offsets.hpp"
#include "common/common.hpp"
#include "plugin_memory.hpp"

namespace launcher_sim::layout {
namespace {

namespace off = offsets;

// More layouts than this is runaway data, not a type description.
constexpr std::size_t MAX_LAYOUTS = 1024;
// Const values are small; a larger size means a broken value layout.
constexpr std::uint64_t MAX_CONST_VALUE_SIZE = 64;
// The LAST constants are the upper bounds that a raw code is compared with before it is cast to
// its enum. They hold as long as the named enumerator stays the highest one, so a new enumerator
// at the end has to be taken over here.
constexpr std::uint8_t LAST_DATA_KIND = static_cast<std::uint8_t>(DataKind::PrefixType);
constexpr std::uint8_t LAST_PRIMITIVE = static_cast<std::uint8_t>(Primitive::Array);
constexpr std::uint8_t LAST_REPR = static_cast<std::uint8_t>(ReprKind::Packed);
constexpr std::uint8_t LAST_INTEGER_REPR = static_cast<std::uint8_t>(IntegerRepr::Isize);
constexpr std::uint8_t LAST_REFLECTION = static_cast<std::uint8_t>(ReflectionKind::DelegateDeref);
constexpr std::uint8_t LAST_ACCESSOR = static_cast<std::uint8_t>(Accessor::Opaque);
constexpr std::uint8_t LAST_DISCRIMINANT_KIND = static_cast<std::uint8_t>(DiscriminantKind::Isize);

// Comes back by value from a function inside the plugin, so the order and sizes of its members are
// part of the binary contract and cannot be changed here alone.
struct TypeId {
    const void* executable_identity;
    std::uint8_t type_number[16];
};
using TypeIdFunction = TypeId (*)();
using LayoutGetter = const void* (*)();

// A run packs a start in the low 16 bits and a length in the high 16 bits: 0x00030005 means 3
// entries from entry 5 on. Both parts stay below 65536, so their sum cannot overflow 32 bits in
// the range checks.
constexpr std::uint32_t start_of(std::uint32_t run) { return run & 0xFFFF; }
constexpr std::uint32_t length_of(std::uint32_t run) { return run >> 16; }

std::string numbered(const char* what, std::size_t position) { return what + (" " + std::to_string(position)); }

// What one layout's slots and strings are, while its fields are read.
struct LayoutTables {
    std::string strings;
    // Each byte holds two 4-bit lifetime indices, the low half first.
    std::vector<std::uint8_t> lifetime_pairs;
    // Turns a slot position of this one layout into an index of the whole graph. Two slots may
    // hold the same index, and they are kept apart because fields and functions refer to
    // positions.
    std::vector<LayoutIndex> slots;
};

// Works as a worklist. discover gives a layout an index and an empty entry, read_layout later
// fills that entry and discovers further layouts, and const values follow in a last pass. Helpers
// return false or nullopt after recording a failure in memory_, and callers pass this up without
// going on. An instance serves one read, since the graph is moved out at the end.
class GraphReader {
public:
    GraphReading read(const void* root);

private:
    std::optional<LayoutIndex> discover(const void* layout);
    bool read_layout(LayoutIndex index);
    bool read_tables(const void* shared_vars);
    bool discover_const_parameters(LayoutIndex index, const void* mono, const void* shared_vars);
    bool read_scalars(Layout& layout, const void* address, const void* mono);
    bool read_generics(Layout& layout, const void* mono);
    bool read_data(Layout& layout, const void* address, const void* mono);
    bool read_enumeration(Layout& layout, const void* address, const void* mono_enum);
    bool read_field_list(const void* fields, std::vector<Field>& result);
    bool read_field(std::uint64_t packed, const std::string& what, Field& field);
    bool read_field_functions(const void* table, std::vector<Field>& fields);
    bool read_function(const void* record, const std::string& what, Function& function);
    bool read_lifetimes(std::uint32_t packed, const std::string& what, Lifetimes& lifetimes);
    std::optional<std::string> blob_text(std::uint32_t start, std::uint32_t length, const std::string& what);
    std::optional<LayoutIndex> slot(std::uint32_t position, const std::string& what);
    bool read_const_values();
    void set_place(LayoutIndex index);

    PluginMemory memory_;
    Graph graph_;
    // Runs parallel to graph_.layouts: entry i is the plugin address that layout i was first found
    // at.
    std::vector<const void*> addresses_;
    // Also indexed by layout, then by const parameter. Holds the addresses of the values until
    // their sizes are known.
    std::vector<std::vector<const void*>> const_values_;
    // Several addresses may lead to one index, whereas by_type_id_ has exactly one entry per
    // layout in the graph.
    std::map<const void*, LayoutIndex> by_address_;
    std::map<std::string, LayoutIndex> by_type_id_;
    LayoutTables tables_;  // of the layout being read
};

GraphReading GraphReader::read(const void* root) {
    memory_.set_place("the root");
    if (discover(root)) {
        // The vector grows while the loop runs, so its size is asked anew at each step. If the
        // root discovers layouts 1 and 2, they are read next, and whatever they discover is queued
        // behind them; the loop ends when a layout adds nothing and none is left.
        for (LayoutIndex index = 0; index < graph_.layouts.size(); ++index)
            if (!read_layout(index)) break;
    }
    // After a failure some layouts may still lack their size, which the lengths of the const
    // values depend on. The graph returned beside a failure can therefore be incomplete.
    if (!memory_.failure()) read_const_values();
    return {std::move(graph_), memory_.failure()};
}

// Numbers count from 1, so index 0 is reported as L1. The name is still empty when a layout is
// begun, and the message then has the number alone.
void GraphReader::set_place(LayoutIndex index) {
    const std::string& name = graph_.layouts[index].name;
    memory_.set_place("L" + std::to_string(index + 1) + (name.empty() ? "" : " `" + name + "`"));
}

// The loader tells layouts apart by their type ids: two addresses with one id
// are one type.
std::optional<LayoutIndex> GraphReader::discover(const void* layout) {
    if (!memory_.check_address(layout, 8, "a layout")) return std::nullopt;
    // A known address is answered without calling the plugin's type-id function again. This also
    // ends the recursion of types that contain themselves.
    if (const auto known = by_address_.find(layout); known != by_address_.end()) return known->second;
    const auto type_id = value_at<TypeIdFunction>(layout, off::type_layout::TYPE_ID);
    if (type_id == nullptr) {
        memory_.fail("a layout has no type-id function");
        return std::nullopt;
    }
    // Runs code of the plugin, so the plugin must still be loaded at this point.
    const TypeId id = type_id();
    // The key is the raw bytes of both members. With the executable's identity in it, equal type
    // numbers from two executables remain two types.
    std::string key(sizeof id.executable_identity + sizeof id.type_number, '\0');
    std::memcpy(key.data(), &id.executable_identity, sizeof id.executable_identity);
    std::memcpy(key.data() + sizeof id.executable_identity, id.type_number, sizeof id.type_number);
    if (const auto known = by_type_id_.find(key); known != by_type_id_.end()) {
        // The second address becomes an alias. Its own records are not read; the graph describes
        // the type from the address that was found first.
        by_address_.emplace(layout, known->second);
        return known->second;
    }
    // Comes after both lookups, so a full graph still resolves the layouts it knows. Exactly 1024
    // layouts are accepted, and the next new one fails.
    if (graph_.layouts.size() == MAX_LAYOUTS) {
        memory_.fail("more than " + std::to_string(MAX_LAYOUTS) + " layouts");
        return std::nullopt;
    }
    const LayoutIndex index = graph_.layouts.size();
    // The three vectors must grow together, as one index is used for all of them. Growing can move
    // the layouts in memory, which makes any Layout reference held across a discover call invalid.
    graph_.layouts.emplace_back();
    addresses_.push_back(layout);
    const_values_.emplace_back();
    by_address_.emplace(layout, index);
    by_type_id_.emplace(std::move(key), index);
    return index;
}

// The steps depend on each other: the name improves later messages, the tables must be filled
// before anything names a slot or a piece of the blob, and the layout's other parts are read last.
bool GraphReader::read_layout(LayoutIndex index) {
    set_place(index);
    const void* address = addresses_[index];
    const void* mono = pointer_at(address, off::type_layout::MONO);
    const void* shared_vars = pointer_at(address, off::type_layout::SHARED_VARS);
    if (!memory_.check_address(mono, 8, "its MonoTypeLayout") ||
        !memory_.check_address(shared_vars, 8, "its SharedVars"))
        return false;
    const std::optional<std::string> name = memory_.text(
            pointer_at(mono, off::mono::NAME), value_at<std::uint16_t>(mono, off::mono::NAME_LENGTH), "its name");
    if (!name) return false;
    graph_.layouts[index].name = *name;
    // Repeated now that the name is known, so later failures mention it.
    set_place(index);
    // The loader reads the tag of every layout it compares as its own records;
    // the launcher's types carry none, and neither should the plugin's.
    if (pointer_at(address, off::type_layout::TAG) != nullptr) return memory_.fail("its tag is not null");
    // Both add layouts to the graph; references into it are taken afterwards.
    if (!read_tables(shared_vars) || !discover_const_parameters(index, mono, shared_vars)) return false;
    // The reference stays valid because the three readers below resolve layouts through slot,
    // which looks up existing indices. A discover call added to one of them could leave it
    // dangling.
    Layout& layout = graph_.layouts[index];
    layout.strings = tables_.strings;
    layout.slots = tables_.slots;
    return read_scalars(layout, address, mono) && read_generics(layout, mono) && read_data(layout, address, mono);
}

// Replaces the tables of the previous layout with those of this one. Slots are discovered in table
// order, which settles the numbering of new layouts.
bool GraphReader::read_tables(const void* shared_vars) {
    tables_ = {};
    const void* mono_shared = pointer_at(shared_vars, off::shared_vars::MONO);
    if (!memory_.check_address(mono_shared, 8, "its MonoSharedVars")) return false;
    const std::optional<std::string> strings =
            memory_.text(pointer_at(mono_shared, off::mono_shared_vars::STRINGS),
                         value_at<std::uint16_t>(mono_shared, off::mono_shared_vars::STRINGS_LENGTH),
                         "its strings blob");
    const void* pairs = pointer_at(mono_shared, off::mono_shared_vars::LIFETIME_PAIRS);
    if (!strings || !memory_.check_address(pairs, 1, "its lifetime-pair table")) return false;
    tables_.strings = *strings;
    const auto* pair_bytes = static_cast<const std::uint8_t*>(pairs);
    tables_.lifetime_pairs.assign(
            pair_bytes, pair_bytes + value_at<std::uint16_t>(mono_shared, off::mono_shared_vars::LIFETIME_PAIR_COUNT));

    const void* getters = pointer_at(shared_vars, off::shared_vars::TYPE_LAYOUTS);
    if (!memory_.check_address(getters, 8, "its slot table")) return false;
    const auto count = value_at<std::uint16_t>(shared_vars, off::shared_vars::TYPE_LAYOUT_COUNT);
    for (std::size_t position = 0; position < count; ++position) {
        const auto getter = value_at<LayoutGetter>(getters, 8 * position);
        if (getter == nullptr) return memory_.fail(numbered("slot", position) + " has no getter function");
        // The slot table holds functions rather than addresses, so each entry is called to get its
        // layout. A type that was met before gives its old index and adds nothing to the graph.
        const std::optional<LayoutIndex> target = discover(getter());
        if (!target) return false;
        tables_.slots.push_back(*target);
    }
    return true;
}

// The per-type record holds a run, and the shared table holds the entries the run selects. This
// follows read_tables, so layouts that are reached through const parameters alone are numbered
// after those of the slots.
bool GraphReader::discover_const_parameters(LayoutIndex index, const void* mono, const void* shared_vars) {
    const void* table = pointer_at(shared_vars, off::shared_vars::CONSTANTS);
    if (!memory_.check_address(table, 8, "its const-parameter table")) return false;
    const auto count = value_at<std::uint16_t>(shared_vars, off::shared_vars::CONSTANT_COUNT);
    const auto run = value_at<std::uint32_t>(mono, off::mono::GENERICS + off::generics::CONSTANTS);
    // Checks the whole run once, so the loop needs no bounds check of its own. With 4 entries, a
    // run of 2 from entry 2 fits, and a run of 3 from there fails.
    if (start_of(run) + length_of(run) > count)
        return memory_.fail("its const parameters run outside its " + std::to_string(count) + " const generics");
    // Collected locally because discover may move the graph's layouts during the loop.
    std::vector<ConstParameter> parameters;
    for (std::uint32_t position = start_of(run); position < start_of(run) + length_of(run); ++position) {
        const void* entry = advanced(table, off::const_generic::SIZE * position);
        const void* value = pointer_at(entry, off::const_generic::VALUE);
        const void* vtable = pointer_at(entry, off::const_generic::VTABLE);
        const std::string what = numbered("const parameter", position - start_of(run));
        if (!memory_.check_address(value, 1, what + "'s value") ||
            !memory_.check_address(vtable, 8, what + "'s table"))
            return false;
        const std::optional<LayoutIndex> value_layout =
                discover(pointer_at(vtable, off::const_generic::VTABLE_VALUE_LAYOUT));
        if (!value_layout) return false;
        // The value's bytes stay empty for now. Its address goes to the same position of
        // const_values_, and read_const_values pairs the two by that position.
        parameters.push_back({*value_layout, {}});
        const_values_[index].push_back(value);
    }
    graph_.layouts[index].const_parameters = std::move(parameters);
    return true;
}

// Reads the parts that refer to neither slots nor the strings blob. Each code is checked as a
// number before it becomes an enum value.
bool GraphReader::read_scalars(Layout& layout, const void* address, const void* mono) {
    // Read as a byte and not as a bool, since a bool with a stored value other than 0 or 1 would
    // be undefined behaviour.
    const auto nonzero = value_at<std::uint8_t>(address, off::type_layout::IS_NONZERO);
    if (nonzero > 1) return memory_.fail("its nonzero flag is " + std::to_string(nonzero) + ", not a boolean");
    layout.nonzero = nonzero == 1;
    const auto alignment_power = value_at<std::uint8_t>(address, off::type_layout::ALIGNMENT_POWER);
    // A shift by 64 or more is undefined for a 64-bit number, so 63 is the highest power let
    // through. A stored 3 gives an alignment of 8.
    if (alignment_power > 63) return memory_.fail("its alignment is 2^" + std::to_string(alignment_power));
    layout.alignment = std::uint64_t{1} << alignment_power;
    layout.size = value_at<std::uint64_t>(address, off::type_layout::SIZE);

    const void* item = advanced(mono, off::mono::ITEM_INFO);
    const std::optional<std::string> package = memory_.text(
            pointer_at(item, off::item_info::PACKAGE_AND_VERSION),
            value_at<std::uint64_t>(item, off::item_info::PACKAGE_AND_VERSION_LENGTH), "its package and version");
    const std::optional<std::string> module_path =
            memory_.terminated_text(pointer_at(item, off::item_info::MODULE_PATH), "its module path");
    if (!package || !module_path) return false;
    layout.package_and_version = *package;
    layout.module_path = *module_path;
    layout.line = value_at<std::uint32_t>(item, off::item_info::LINE);

    const auto repr = value_at<std::uint8_t>(mono, off::mono::REPR);
    // The byte after the repr code is an argument whose meaning depends on the kind. Kinds other
    // than the three handled below leave it out of the result.
    const auto integer = value_at<std::uint8_t>(mono, off::mono::REPR + 1);
    if (repr > LAST_REPR) return memory_.fail("its repr code " + std::to_string(repr) + " is unknown");
    layout.repr.kind = static_cast<ReprKind>(repr);
    if (layout.repr.kind == ReprKind::CAndInt || layout.repr.kind == ReprKind::Int) {
        if (integer > LAST_INTEGER_REPR)
            return memory_.fail("its integer repr code " + std::to_string(integer) + " is unknown");
        layout.repr.integer = static_cast<IntegerRepr>(integer);
    } else if (layout.repr.kind == ReprKind::Packed) {
        // For Packed the byte is stored as it is, without the range check for integer types, so
        // code that uses repr.integer has to look at the kind first.
        layout.repr.integer = static_cast<IntegerRepr>(integer);
    }
    const auto reflection = value_at<std::uint8_t>(mono, off::mono::REFLECTION);
    if (reflection > LAST_REFLECTION)
        return memory_.fail("its reflection code " + std::to_string(reflection) + " is unknown");
    // The second byte is kept for every reflection kind, without a check of its value.
    layout.reflection = {static_cast<ReflectionKind>(reflection), value_at<std::uint8_t>(mono, off::mono::REFLECTION + 1)};
    return true;
}

// Needs tables_ of the same layout, because type parameters are slot positions and phantom fields
// take their names, lifetimes and layouts from the tables.
bool GraphReader::read_generics(Layout& layout, const void* mono) {
    const void* generics = advanced(mono, off::mono::GENERICS);
    const std::optional<std::string> lifetimes =
            memory_.terminated_text(pointer_at(generics, off::generics::LIFETIMES), "its lifetime names");
    if (!lifetimes) return false;
    layout.lifetime_names = *lifetimes;
    layout.lifetime_count = value_at<std::uint8_t>(generics, off::generics::LIFETIME_COUNT);
    const auto types = value_at<std::uint32_t>(generics, off::generics::TYPES);
    for (std::uint32_t position = start_of(types); position < start_of(types) + length_of(types); ++position) {
        // The run is not checked as a whole; slot rejects the first position that lies outside the
        // table.
        const std::optional<LayoutIndex> parameter = slot(position, "a type parameter");
        if (!parameter) return false;
        layout.type_parameters.push_back(*parameter);
    }
    const void* phantom = pointer_at(mono, off::mono::PHANTOM_FIELDS);
    if (!memory_.check_address(phantom, 8, "its phantom-field table")) return false;
    const auto count = value_at<std::uint8_t>(mono, off::mono::PHANTOM_FIELD_COUNT);
    for (std::size_t position = 0; position < count; ++position) {
        Field field;
        // Phantom fields are packed into 8 bytes exactly like ordinary ones, so both go through
        // read_field.
        if (!read_field(value_at<std::uint64_t>(phantom, 8 * position), numbered("phantom field", position), field))
            return false;
        layout.phantom_fields.push_back(std::move(field));
    }
    return true;
}

// The type-independent and the per-type parts must name one kind of data.
bool GraphReader::read_data(Layout& layout, const void* address, const void* mono) {
    const void* mono_data = advanced(mono, off::mono::DATA);
    const auto mono_kind = value_at<std::uint8_t>(mono_data, off::mono_data::KIND);
    const void* generic = advanced(address, off::type_layout::DATA);
    const auto generic_kind = value_at<std::uint32_t>(generic, off::generic_data::KIND);
    // The kind from the MonoTypeLayout is checked for range first. The equality check after it
    // then covers the other kind as well, although that one is stored in four bytes instead of
    // one.
    if (mono_kind > LAST_DATA_KIND) return memory_.fail("its data kind " + std::to_string(mono_kind) + " is unknown");
    if (generic_kind != mono_kind)
        return memory_.fail("its data kinds disagree: " + std::to_string(mono_kind) + " in its MonoTypeLayout, " +
                            std::to_string(generic_kind) + " in its TypeLayout");
    layout.data = static_cast<DataKind>(mono_kind);
    const void* payload = advanced(mono_data, off::mono_data::PAYLOAD);
    switch (layout.data) {
    case DataKind::Primitive: {
        const auto primitive = value_at<std::uint8_t>(mono_data, off::mono_data::PRIMITIVE);
        if (primitive > LAST_PRIMITIVE)
            return memory_.fail("its primitive code " + std::to_string(primitive) + " is unknown");
        layout.primitive = static_cast<Primitive>(primitive);
        return true;
    }
    case DataKind::Opaque: return true;
    // The payload of a struct or union is the field list itself. Enums and prefix types have
    // records of their own, with the list at an offset inside them.
    case DataKind::Struct:
    case DataKind::Union: return read_field_list(payload, layout.fields);
    case DataKind::Enum: return read_enumeration(layout, address, payload);
    case DataKind::PrefixType:
        // Draws on both halves: the suffix start and the conditional fields come from the
        // type-independent record, the accessible fields from the per-type one.
        layout.prefix_type = {
                value_at<std::uint8_t>(payload, off::mono_prefix_type::FIRST_SUFFIX_FIELD),
                value_at<std::uint64_t>(payload, off::mono_prefix_type::CONDITIONAL_FIELDS),
                value_at<std::uint64_t>(generic, off::generic_data::ACCESSIBLE_FIELDS)};
        return read_field_list(advanced(payload, off::mono_prefix_type::FIELDS), layout.fields);
    }
    return false;
}

// Names and field counts come from the type-independent record, exhaustiveness and discriminants
// from the per-type one. The variant names are one text of the blob, and the fields of all
// variants land in one flat list.
bool GraphReader::read_enumeration(Layout& layout, const void* address, const void* mono_enum) {
    Enumeration& enumeration = layout.enumeration;
    const void* field_counts = pointer_at(mono_enum, off::mono_enum::FIELD_COUNTS);
    if (!memory_.check_address(field_counts, 1, "its field-count table")) return false;
    const auto variant_count = value_at<std::uint16_t>(mono_enum, off::mono_enum::VARIANT_COUNT);
    const auto* counts = static_cast<const std::uint8_t*>(field_counts);
    enumeration.field_counts.assign(counts, counts + variant_count);
    const auto names = value_at<std::uint32_t>(mono_enum, off::mono_enum::VARIANT_NAMES);
    const std::optional<std::string> variant_names = blob_text(start_of(names), length_of(names), "its variant names");
    if (!variant_names) return false;
    enumeration.variant_names = *variant_names;

    const void* generic = advanced(address, off::type_layout::DATA);
    // A null pointer stands for an exhaustive enum, so the record behind it is not needed.
    enumeration.exhaustive = pointer_at(generic, off::generic_data::NON_EXHAUSTIVE) == nullptr;
    const void* discriminants = advanced(generic, off::generic_data::DISCRIMINANTS);
    const auto kind = value_at<std::uint8_t>(discriminants, off::discriminants::KIND);
    if (kind > LAST_DISCRIMINANT_KIND)
        return memory_.fail("its discriminant kind " + std::to_string(kind) + " is unknown");
    enumeration.discriminant_kind = static_cast<DiscriminantKind>(kind);
    const void* values = pointer_at(discriminants, off::discriminants::VALUES);
    // Kinds come in pairs of an unsigned and a signed type of one width, so kind / 2 is the power
    // of two of the width. Kind 3 gives 1 and so 2 bytes, and the odd number makes it signed. The
    // pair after the 8-byte one would give 16 and is held at 3. This rests on the order of the
    // enumerators.
    const std::size_t width = std::size_t{1} << (kind / 2 < 4 ? kind / 2 : 3);  // Usize and Isize are 8 bytes
    if (!memory_.check_address(values, width, "its discriminant table")) return false;
    const bool is_signed = kind % 2 == 1;
    const auto count = value_at<std::uint16_t>(discriminants, off::discriminants::COUNT);
    for (std::size_t position = 0; position < count; ++position) {
        std::uint64_t bits = 0;
        // Copies the value into the first bytes of a zeroed integer, which are its low bytes on a
        // little-endian machine.
        std::memcpy(&bits, advanced(values, width * position), width);
        const unsigned unused = 64 - 8 * static_cast<unsigned>(width);
        // Extends the sign of narrow values. For one byte 0xFE, unused is 56, bit 7 is set, and
        // filling the bits from 8 upwards gives -2. Eight-byte values must skip this, because the
        // fill would shift by 64, which is undefined.
        if (is_signed && unused != 0 && (bits >> (63 - unused)) != 0) bits |= ~std::uint64_t{0} << (64 - unused);
        // Keeps the 64 bits unchanged, so an unsigned value above the signed range turns negative
        // here; the discriminant kind tells how to read it.
        enumeration.discriminants.push_back(static_cast<std::int64_t>(bits));
    }
    return read_field_list(advanced(mono_enum, off::mono_enum::FIELDS), layout.fields);
}

// Shared by structs, unions, enums and prefix types. All fields are read before the functions,
// since functions are attached to fields by position.
bool GraphReader::read_field_list(const void* fields, std::vector<Field>& result) {
    const void* array = pointer_at(fields, off::fields::ARRAY);
    if (!memory_.check_address(array, 8, "its field table")) return false;
    const auto count = value_at<std::uint16_t>(fields, off::fields::COUNT);
    for (std::size_t position = 0; position < count; ++position) {
        Field field;
        if (!read_field(value_at<std::uint64_t>(array, 8 * position), numbered("field", position), field))
            return false;
        result.push_back(std::move(field));
    }
    const void* functions = pointer_at(fields, off::fields::FUNCTIONS);
    // The function table is optional, and a null pointer means that no field has functions.
    return functions == nullptr || read_field_functions(functions, result);
}

// Unpacks one 64-bit word: 26 bits of name run, 21 of lifetimes, 3 of accessor, 1 function flag
// and 10 of slot. A shift binds tighter than the mask, so each part is moved down before it is cut
// out.
bool GraphReader::read_field(std::uint64_t packed, const std::string& what, Field& field) {
    // The run has 16 bits of start and 10 of length, so a name is at most 1023 bytes long. A run
    // of 0x00050010 is the 5 bytes from byte 16 of the blob.
    const auto name_run = static_cast<std::uint32_t>(packed >> off::field_bits::NAME & 0x3FFFFFF);
    const std::optional<std::string> name = blob_text(start_of(name_run), length_of(name_run), what + "'s name");
    if (!name) return false;
    field.name = *name;
    const std::string named = what + " `" + field.name + "`";
    if (!read_lifetimes(static_cast<std::uint32_t>(packed >> off::field_bits::LIFETIMES & 0x1FFFFF), named,
                        field.lifetimes))
        return false;
    const auto accessor = static_cast<std::uint8_t>(packed >> off::field_bits::ACCESSOR & 0x7);
    if (accessor > LAST_ACCESSOR) return memory_.fail(named + " has the unknown accessor " + std::to_string(accessor));
    field.accessor = static_cast<Accessor>(accessor);
    field.is_function = (packed >> off::field_bits::IS_FUNCTION & 1) != 0;
    const std::optional<LayoutIndex> layout =
            slot(static_cast<std::uint32_t>(packed >> off::field_bits::SLOT & 0x3FF), named);
    if (!layout) return false;
    field.layout = *layout;
    return true;
}

// One table holds the records of all fields, and a second one holds a run into it for each field.
bool GraphReader::read_field_functions(const void* table, std::vector<Field>& fields) {
    const void* records = pointer_at(table, off::functions::RECORDS);
    const void* runs = pointer_at(table, off::functions::FIELD_RUNS);
    if (!memory_.check_address(records, 4, "its function-record table") ||
        !memory_.check_address(runs, 4, "its per-field function table"))
        return false;
    const auto record_count = value_at<std::uint16_t>(table, off::functions::RECORD_COUNT);
    const auto run_count = value_at<std::uint16_t>(table, off::functions::FIELD_RUN_COUNT);
    // The two lengths may differ: fields beyond the runs keep an empty function list, and runs
    // beyond the fields are not looked at.
    for (std::size_t position = 0; position < fields.size() && position < run_count; ++position) {
        const auto run = value_at<std::uint32_t>(runs, 4 * position);
        if (start_of(run) + length_of(run) > record_count)
            return memory_.fail(numbered("field", position) + "'s functions run outside the " +
                                std::to_string(record_count) + " function records");
        // A run of 0x00020003 attaches records 3 and 4. The number in messages counts within the
        // whole table, not within the field.
        for (std::uint32_t record = start_of(run); record < start_of(run) + length_of(run); ++record) {
            Function function;
            if (!read_function(advanced(records, off::function::SIZE * record), numbered("function record", record),
                               function))
                return false;
            fields[position].functions.push_back(std::move(function));
        }
    }
    return true;
}

// Appends to the function as it goes, so a failure leaves it half filled; the caller then drops
// it.
bool GraphReader::read_function(const void* record, const std::string& what, Function& function) {
    const auto name_run = value_at<std::uint32_t>(record, off::function::NAME);
    const std::optional<std::string> name = blob_text(start_of(name_run), length_of(name_run), what + "'s name");
    if (!name) return false;
    function.name = *name;
    const std::string named = what + " `" + function.name + "`";
    const auto bound_start = value_at<std::uint16_t>(record, off::function::BOUND_LIFETIMES_START);
    const auto bound_length = value_at<std::uint16_t>(record, off::function::BOUND_LIFETIMES_LENGTH);
    const std::optional<std::string> bound = blob_text(bound_start, bound_length, named + "'s bound lifetimes");
    // The parameter names follow the bound lifetimes directly: with a start of 10 and a length of
    // 4 they begin at byte 14. The bound lifetimes are checked as text but not stored. If they
    // fail, the names are not tried, so the first failure is the one reported.
    const std::optional<std::string> parameter_names =
            bound ? blob_text(bound_start + bound_length,
                              value_at<std::uint16_t>(record, off::function::PARAMETER_NAMES_LENGTH),
                              named + "'s parameter names")
                  : std::nullopt;
    if (!parameter_names) return false;
    function.parameter_names = *parameter_names;

    const auto lifetimes = value_at<std::uint32_t>(record, off::function::LIFETIMES);
    // A function keeps its lifetimes in a full 32-bit number, where a field has exactly 21 bits.
    // read_lifetimes expects no more than those 21.
    if (lifetimes >= 1u << 21) return memory_.fail(named + "'s lifetime range has bits above its 21");
    if (!read_lifetimes(lifetimes, named, function.lifetimes)) return false;
    function.qualifiers = value_at<std::uint16_t>(record, off::function::QUALIFIERS);

    const auto return_slot = value_at<std::uint16_t>(record, off::function::RETURN_SLOT);
    // A slot outside the table means that nothing is returned, and it is not an error. Parameters
    // differ here, as an outside slot fails for them.
    if (return_slot < tables_.slots.size()) function.returns = tables_.slots[return_slot];

    // The loader reads all five inline slots, used or not.
    const auto first = value_at<std::uint32_t>(record, off::function::PARAMETERS);
    // The two words hold six 10-bit numbers, three in each. The lowest of the first word is the
    // parameter count, and the other five are the inline slots.
    const auto second = value_at<std::uint32_t>(record, off::function::PARAMETERS + 4);
    const std::uint32_t inline_slots[5] = {first >> 10 & 0x3FF, first >> 20 & 0x3FF, second & 0x3FF,
                                           second >> 10 & 0x3FF, second >> 20 & 0x3FF};
    std::vector<LayoutIndex> inline_layouts;
    // Even a function without parameters needs five slot numbers inside the table, so a layout
    // with functions must have at least one slot.
    for (std::size_t position = 0; position < 5; ++position) {
        const std::optional<LayoutIndex> layout =
                slot(inline_slots[position], named + "'s " + numbered("parameter slot", position) + " (used or not)");
        if (!layout) return false;
        inline_layouts.push_back(*layout);
    }
    const std::uint32_t count = first & 0x3FF;
    for (std::uint32_t position = 0; position < count; ++position) {
        if (position < 5) {
            function.parameters.push_back(inline_layouts[position]);
            continue;
        }
        // From the sixth parameter on, the slots follow the fifth inline one. If that is slot 12,
        // position 5 takes slot 13 and position 6 takes slot 14.
        const std::optional<LayoutIndex> layout =
                slot(inline_slots[4] + (position - 4), named + "'s " + numbered("parameter", position));
        if (!layout) return false;
        function.parameters.push_back(*layout);
    }
    return true;
}

// One flag bit chooses between two forms: a range of the layout's pair table, or up to five
// indices held in the number itself. Both forms deliver an even count of indices.
bool GraphReader::read_lifetimes(std::uint32_t packed, const std::string& what, Lifetimes& lifetimes) {
    lifetimes = {};
    if ((packed >> off::lifetime_bits::IS_RANGE & 1) != 0) {
        lifetimes.from_pair_table = true;
        // The start has 13 bits and the length 7, both counted in pairs, so a length of 3 yields
        // six indices.
        const std::uint32_t start = packed & 0x1FFF;
        const std::uint32_t length = packed >> off::lifetime_bits::RANGE_LENGTH & 0x7F;
        if (start + length > tables_.lifetime_pairs.size())
            return memory_.fail(what + "'s lifetimes run outside the " +
                                std::to_string(tables_.lifetime_pairs.size()) + " lifetime pairs");
        for (std::uint32_t position = start; position < start + length; ++position) {
            // The low half is the first index of the pair: a byte of 0x21 gives 1 and then 2.
            lifetimes.indices.push_back(tables_.lifetime_pairs[position] & 0xF);
            lifetimes.indices.push_back(tables_.lifetime_pairs[position] >> 4);
        }
        return true;
    }
    // Finds the last nibble that is not zero, so zeros between two indices survive and trailing
    // ones are dropped.
    std::size_t used = 0;
    for (std::size_t nibble = 0; nibble < 5; ++nibble)
        if ((packed >> (4 * nibble) & 0xF) != 0) used = nibble + 1;
    // Rounds the count up to whole pairs. 0x321 uses three nibbles and gives 1, 2, 3, 0; a number
    // of zero gives an empty list.
    for (std::size_t nibble = 0; nibble < (used + 1) / 2 * 2; ++nibble)
        lifetimes.indices.push_back(static_cast<std::uint8_t>(packed >> (4 * nibble) & 0xF));
    return true;
}

// A run of the blob must lie inside it and not cut through a character.
std::optional<std::string> GraphReader::blob_text(std::uint32_t start, std::uint32_t length, const std::string& what) {
    // An empty run right at the end of the blob passes and gives an empty text. Passing this check
    // also keeps substr below from throwing.
    if (start + length > tables_.strings.size()) {
        memory_.fail(what + " (" + std::to_string(length) + " bytes at " + std::to_string(start) +
                     ") runs outside the " + std::to_string(tables_.strings.size()) + "-byte strings blob");
        return std::nullopt;
    }
    std::string text = tables_.strings.substr(start, length);
    if (!trovex::utf8::is_valid(text)) {
        memory_.fail(what + " cuts through a character of the strings blob");
        return std::nullopt;
    }
    return text;
}

// Positions count within the layout being read, so the result depends on tables_ still belonging
// to that layout.
std::optional<LayoutIndex> GraphReader::slot(std::uint32_t position, const std::string& what) {
    if (position >= tables_.slots.size()) {
        memory_.fail(what + " names slot " + std::to_string(position) + ", outside its " +
                     std::to_string(tables_.slots.size()) + " layout slots");
        return std::nullopt;
    }
    return tables_.slots[position];
}

// A value is as long as its layout says, so values are read once every layout is.
bool GraphReader::read_const_values() {
    for (LayoutIndex index = 0; index < graph_.layouts.size(); ++index) {
        // The place still names the layout that was read last, so it is set anew for the messages
        // of this pass.
        set_place(index);
        std::vector<ConstParameter>& parameters = graph_.layouts[index].const_parameters;
        for (std::size_t position = 0; position < parameters.size(); ++position) {
            // The size comes from the layout of the value's type, not from the layout that owns
            // the parameter. That layout often has the higher index and was read after its owner.
            const std::uint64_t size = graph_.layouts[parameters[position].layout].size;
            if (size > MAX_CONST_VALUE_SIZE)
                return memory_.fail(numbered("const parameter", position) + "'s value is " + std::to_string(size) +
                                    " bytes long");
            const auto* value = static_cast<const std::uint8_t*>(const_values_[index][position]);
            // Copies the bytes out of the plugin; a type of size 0 gives an empty value.
            parameters[position].value.assign(value, value + size);
        }
    }
    return true;
}

}  // namespace

// Each call has a reader of its own, so nothing is carried over from one root to the next.
GraphReading read_graph(const void* root_layout) { return GraphReader().read(root_layout); }

// Reads the name, the package and the field names, without following other layouts or calling
// functions of the plugin. Every step that fails returns an empty summary together with the
// failure.
PrefixTypeReading read_prefix_type_layout(const void* prefix_type_layout) {
    PluginMemory memory;
    PrefixTypeReading reading;
    memory.set_place("the prefix-type layout");
    if (!memory.check_address(prefix_type_layout, 8, "the description")) return {{}, memory.failure()};
    // The generics are checked as text, but they do not become part of the summary.
    const std::optional<std::string> generics =
            memory.text(pointer_at(prefix_type_layout, off::prefix_type_layout::GENERICS),
                        value_at<std::uint64_t>(prefix_type_layout, off::prefix_type_layout::GENERICS_LENGTH),
                        "its generics");
    const void* mono = pointer_at(prefix_type_layout, off::prefix_type_layout::MONO);
    if (!generics || !memory.check_address(mono, 8, "its MonoTypeLayout")) return {{}, memory.failure()};
    const std::optional<std::string> name = memory.text(
            pointer_at(mono, off::mono::NAME), value_at<std::uint16_t>(mono, off::mono::NAME_LENGTH), "its name");
    const void* item = advanced(mono, off::mono::ITEM_INFO);
    const std::optional<std::string> package =
            name ? memory.text(pointer_at(item, off::item_info::PACKAGE_AND_VERSION),
                               value_at<std::uint64_t>(item, off::item_info::PACKAGE_AND_VERSION_LENGTH),
                               "its package and version")
                 : std::nullopt;
    // The shared variables lie inside the MonoTypeLayout here, at an offset, whereas read_tables
    // follows a pointer to them.
    const void* mono_shared = advanced(mono, off::mono::SHARED_VARS);
    const std::optional<std::string> strings =
            package ? memory.text(pointer_at(mono_shared, off::mono_shared_vars::STRINGS),
                                  value_at<std::uint16_t>(mono_shared, off::mono_shared_vars::STRINGS_LENGTH),
                                  "its strings blob")
                    : std::nullopt;
    // Each text above is read only if the one before it succeeded. A strings blob therefore
    // implies a name and a package, and both can be dereferenced below.
    if (!strings) return {{}, memory.failure()};
    reading.summary.name = *name;
    reading.summary.package_and_version = *package;

    const void* mono_data = advanced(mono, off::mono::DATA);
    const void* fields = nullptr;
    // Finds the field list at the same offsets as read_data does. Primitive, opaque and unknown
    // kinds have none and end in the default case.
    switch (value_at<std::uint8_t>(mono_data, off::mono_data::KIND)) {
    case static_cast<std::uint8_t>(DataKind::Struct):
    case static_cast<std::uint8_t>(DataKind::Union): fields = advanced(mono_data, off::mono_data::PAYLOAD); break;
    case static_cast<std::uint8_t>(DataKind::Enum):
        fields = advanced(mono_data, off::mono_data::PAYLOAD + off::mono_enum::FIELDS);
        break;
    case static_cast<std::uint8_t>(DataKind::PrefixType):
        fields = advanced(mono_data, off::mono_data::PAYLOAD + off::mono_prefix_type::FIELDS);
        break;
    default: memory.fail("its data kind has no fields"); return {{}, memory.failure()};
    }
    const void* array = pointer_at(fields, off::fields::ARRAY);
    if (!memory.check_address(array, 8, "its field table")) return {{}, memory.failure()};
    const auto count = value_at<std::uint16_t>(fields, off::fields::COUNT);
    for (std::size_t position = 0; position < count; ++position) {
        // The name run is the low 26 bits of the packed field; the remaining bits are not needed
        // for the summary.
        const auto run = static_cast<std::uint32_t>(value_at<std::uint64_t>(array, 8 * position) & 0x3FFFFFF);
        // The range is tested first, because substr throws when the start lies beyond the blob.
        if (start_of(run) + length_of(run) > strings->size() ||
            !trovex::utf8::is_valid(strings->substr(start_of(run), length_of(run)))) {
            memory.fail(numbered("field", position) + "'s name is not a text of the strings blob");
            return {{}, memory.failure()};
        }
        reading.summary.field_names.push_back(strings->substr(start_of(run), length_of(run)));
    }
    return reading;
}

}  // namespace launcher_sim::layout
