// Deliberate mistakes in the built plugin's graph, patched into its data: the
// layout check must name the right difference and must never crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binary_offsets.hpp"
#include "expected_graph.hpp"
#include "layout_check.hpp"
#include "loaded_plugin.hpp"
#include "plugin_patch.hpp"

namespace layout_test {
namespace {

namespace off = launcher_sim::layout::offsets;

using Patches = std::vector<PluginPatch>;

// Where the tests reach into the records of one layout.
const void* mono_fields(const void* layout) {  // CompTLFields of a struct
    // Pure address arithmetic inside the MonoTypeLayout, past its data kind to the payload. For a
    // prefix type the same address is the start of the prefix payload, which is why
    // `prefix_fields` adds a further offset and the suffix patch below starts from here.
    return static_cast<const unsigned char*>(mono_of(layout)) + off::mono::DATA + off::mono_data::PAYLOAD;
}
const void* prefix_fields(const void* layout) {  // CompTLFields of a prefix type
    return static_cast<const unsigned char*>(mono_fields(layout)) + off::mono_prefix_type::FIELDS;
}
// Follows the pointer to the packed field records. Each takes 8 bytes, so field 4 is at offset 8 *
// 4.
const void* field_array(const void* fields) { return read_value<const void*>(fields, off::fields::ARRAY); }
const void* function_table(const void* fields) { return read_value<const void*>(fields, off::fields::FUNCTIONS); }
const void* function_record(const void* fields, std::size_t position) {
    // Positions count through the whole type, not within one field: in the vector table, record 0
    // is `type_id` and record 1 is `destructor`.
    return static_cast<const unsigned char*>(read_value<const void*>(function_table(fields), off::functions::RECORDS)) +
           off::function::SIZE * position;
}
const void* slot_table(const void* layout) {
    // The table is an array of 8-byte getter pointers, so slot 2 is at offset 8 * 2.
    return read_value<const void*>(shared_vars_of(layout), off::shared_vars::TYPE_LAYOUTS);
}
const void* item_info(const void* layout) {
    return static_cast<const unsigned char*>(mono_of(layout)) + off::mono::ITEM_INFO;
}
const void* const_entry(const void* layout) {
    // The address of the first const entry, which in turn holds the addresses of its value and its
    // vtable.
    return read_value<const void*>(shared_vars_of(layout), off::shared_vars::CONSTANTS);
}

// The type of `value` is passed on to `patch_value`, so callers spell it out, as in
// `std::uint16_t{4}`: a plain 4 would be an int, wider than the field. The caller must hold on to
// the returned patches while it examines the graph.
template <class Value>
Patches one_patch(const void* base, std::size_t offset, const Value& value) {
    Patches patches;
    patches.push_back(patch_value(base, offset, value));
    return patches;
}

// A field's packed record with one part replaced.
std::uint64_t with_bits(std::uint64_t packed, unsigned shift, unsigned width, std::uint64_t value) {
    // For shift 4 and width 3 the mask is 0x70. The 64-bit one lets the shift go past bit 31;
    // width must stay below 64.
    const std::uint64_t mask = ((std::uint64_t{1} << width) - 1) << shift;
    // The shift binds before the `&`. With mask 0x70, packed 0xFF and value 2 this gives 0x8F |
    // 0x20 = 0xAF. Bits of `value` beyond the width are cut off and cannot spill into the
    // neighbouring parts.
    return (packed & ~mask) | (value << shift & mask);
}

// Replaces the pointer to the text, not its characters, so the new text must outlive the patch, as
// the string constants below do. Both replacements are as long as `anyrun-interface;0.1.0`.
Patches package_version(const char* package_and_version) {
    return one_patch(item_info(loaded_plugin().graph.plugin), off::item_info::PACKAGE_AND_VERSION,
                     package_and_version);
}

// Accepted means that no difference is returned. The other two both return a text, and only that
// of a malformed graph starts with `MALFORMED`.
enum class Outcome { Accepted, Differs, Malformed };

// One change to the plugin's memory and what the check must say about it. A malformed case needs
// at least one fragment, since the dump test reads the first without looking at the count.
struct Corruption {
    const char* name;
    std::function<Patches(const PluginGraph&)> apply;
    Outcome outcome;
    std::vector<std::string> fragments;  // all in the difference
};

void PrintTo(const Corruption& corruption, std::ostream* out) { *out << corruption.name; }

// A typed null pointer makes `one_patch` deduce a pointer type; a bare `nullptr` would deduce
// `std::nullptr_t`.
const void* const NO_ADDRESS = nullptr;
const std::string MALFORMED = "malformed layout graph: ";
// Below 1.0 a change of the minor number is incompatible, so 0.2.0 is refused where 0.1.0 is
// expected, while the later patch 0.1.9 is accepted.
const char* const NEWER_VERSION = "anyrun-interface;0.2.0";
const char* const LATER_PATCH = "anyrun-interface;0.1.9";
// The byte 0xFF never occurs in UTF-8. The literal is split because a hex escape takes in every
// hex digit that follows, and `a` is one. The name keeps the 5 bytes of `Match`.
const char* const BROKEN_NAME = "\xff" "atch";
// As long as the real blob, 36 bytes, with a two-byte character in place of the final `e` and the
// separator of `title;`. The name of field 0 covers bytes 0 to 4 and so ends between \xc3 and
// \xa9. The literal is split because `d` is a hex digit too.
const char* const CUT_CHARACTER = "titl\xc3\xa9" "description;use_pango;icon;id;";

const Corruption CORRUPTIONS[] = {
    // Differences from the launcher's types.
    {"wrong_package_version", [](const PluginGraph&) { return package_version(NEWER_VERSION); },
     Outcome::Differs, {"PrefixRef<'a, Plugin> → phantom field 0 `0` → Plugin", "package version", "`0.1.0`", "found `0.2.0`"}},
    {"later_patch_version_accepted", [](const PluginGraph&) { return package_version(LATER_PATCH); }, Outcome::Accepted, {}},
    {"swapped_fields",
     [](const PluginGraph& graph) {
         // Both records are read before either is patched, or the second patch would write back
         // what the first had just stored. Field 1 is now wrong as well, but only the first
         // difference is reported.
         const void* fields = field_array(mono_fields(graph.match));
         const auto title = read_value<std::uint64_t>(fields, 0);
         const auto description = read_value<std::uint64_t>(fields, 8);
         Patches patches;
         patches.push_back(patch_value(fields, 0, description));
         patches.push_back(patch_value(fields, 8, title));
         return patches;
     },
     Outcome::Differs, {"Match → field 0 `title`: name: expected `title`, found `description`"}},
    {"use_pango_as_u8",
     [](const PluginGraph& graph) {
         // Borrows a getter that already exists in the plugin, the one leading to `u8`. The
         // field's own record is untouched, so its name still matches and the difference appears
         // one step further, at its type.
         return one_patch(slot_table(graph.match), 8 * 2, slot_getter(graph.phantom_u8, 0));
     },
     Outcome::Differs, {"Match → field 2 `use_pango` → bool: type name: expected `bool`, found `u8`"}},
    {"missing_field",
     [](const PluginGraph& graph) { return one_patch(mono_fields(graph.match), off::fields::COUNT, std::uint16_t{4}); },
     Outcome::Differs, {"Match: field count: expected 5, found 4"}},
    {"function_pointer_not_nonzero",
     [](const PluginGraph& graph) {
         return one_patch(graph.function_pointer, off::type_layout::IS_NONZERO, std::uint8_t{0});
     },
     Outcome::Differs, {"AFunctionPointer: nonzero: expected true, found false"}},
    {"optional_tag_of_sixteen_bits",
     [](const PluginGraph& graph) { return one_patch(mono_of(graph.optional_rstring), off::mono::REPR + 1, std::uint8_t{2}); },
     Outcome::Differs, {"ROption: repr: expected Int(U8), found Int(U16)"}},
    {"unnamed_parameter_without_its_comma",
     [](const PluginGraph& graph) {
         // With no length left for the names, the reader falls back on `param_0`, which is not the
         // launcher's `,`.
         return one_patch(function_record(prefix_fields(graph.plugin), 0), off::function::PARAMETER_NAMES_LENGTH,
                          std::uint16_t{0});
     },
     Outcome::Differs, {"function `init` → parameter 0 `,`: name: expected `,`, found `param_0`"}},
    {"safe_destructor",
     [](const PluginGraph& graph) {
         return one_patch(function_record(prefix_fields(graph.vector_table), 1), off::function::QUALIFIERS,
                          std::uint16_t{0});
     },
     Outcome::Differs, {"function `destructor`: qualifiers: expected unsafe, found safe"}},
    {"array_of_fifteen",
     [](const PluginGraph& graph) {
         // The const entry holds the value's address, so one more pointer is followed and the
         // array length itself is overwritten. The path in the message still says `[u8;16]`.
         return one_patch(read_value<const void*>(const_entry(graph.byte_array), off::const_generic::VALUE), 0,
                          std::uint64_t{15});
     },
     Outcome::Differs, {"[u8;16] → const parameter 0: value: expected 16, found 15"}},
    {"marker_with_anonymous_lifetime",
     [](const PluginGraph& graph) {
         const void* fields = field_array(mono_fields(graph.mutable_reference));
         const auto marker = read_value<std::uint64_t>(fields, 8);
         // Only the 21 lifetime bits of the second field's record change; its name and slot stay,
         // so nothing earlier can differ.
         return one_patch(fields, 8, with_bits(marker, off::field_bits::LIFETIMES, 21, 1));
     },
     Outcome::Differs, {"RMut<'a> → field 1 `_marker`: lifetimes: expected [[Param(0), NONE]], found [[ANONYMOUS, NONE]]"}},
    {"vector_table_suffix_from_three",
     [](const PluginGraph& graph) {
         // The offset counts from the start of the prefix payload, hence `mono_fields` and not
         // `prefix_fields`.
         return one_patch(mono_fields(graph.vector_table), off::mono_prefix_type::FIRST_SUFFIX_FIELD, std::uint8_t{3});
     },
     Outcome::Differs, {"VecVTable: first suffix field: expected 4, found 3"}},
    {"poll_result_discriminant",
     [](const PluginGraph& graph) {
         const void* discriminants = static_cast<const unsigned char*>(graph.poll_result) + off::type_layout::DATA +
                                     off::generic_data::DISCRIMINANTS;
         // The values are 8 bytes each, so offset 16 is the third one: [0, 1, 2] becomes [0, 1,
         // 5].
         return one_patch(read_value<const void*>(discriminants, off::discriminants::VALUES), 16, std::int64_t{5});
     },
     Outcome::Differs, {"PollResult: discriminants: expected [0, 1, 2], found [0, 1, 5]"}},

    {"cycle_back_to_the_entry_table",
     [](const PluginGraph& graph) { return one_patch(slot_table(graph.match), 0, slot_getter(graph.root, 0)); },
     Outcome::Differs, {"Match → field 0 `title` → RString: type name: expected `RString`, found `Plugin`"}},
    // Type parameters are not compared, and a type named by itself must not
    // make its name endless.
    {"type_parameter_naming_itself",
     [](const PluginGraph& graph) {
         return one_patch(slot_table(graph.non_null_match), 0, slot_getter(graph.match_vector, 0));
     },
     Outcome::Accepted, {}},

    // Malformed graphs: read as far as they go, never followed out of range.
    {"slot_index_out_of_range",
     [](const PluginGraph& graph) {
         const void* fields = field_array(mono_fields(graph.match));
         // The slot part has 10 bits and can hold numbers far beyond the table. `Match` has 4
         // slots, 0 to 3, so 9 must be refused before it is used as an index.
         return one_patch(fields, 8 * 4, with_bits(read_value<std::uint64_t>(fields, 8 * 4), off::field_bits::SLOT, 10, 9));
     },
     Outcome::Malformed, {"L8 `Match`: field 4 `id` names slot 9, outside its 4 layout slots"}},
    {"empty_slot_table_without_address",
     [](const PluginGraph& graph) {
         // This layout has no slots, yet the address still counts: a Rust slice has a non-null
         // address even when it is empty.
         return one_patch(shared_vars_of(graph.function_pointer), off::shared_vars::TYPE_LAYOUTS, NO_ADDRESS);
     },
     Outcome::Malformed, {"L3 `AFunctionPointer`: its slot table has a null address"}},
    {"disagreeing_data_kinds",
     [](const PluginGraph& graph) { return one_patch(graph.match, off::type_layout::DATA, std::uint32_t{4}); },
     Outcome::Malformed, {"L8 `Match`: its data kinds disagree: 2 in its MonoTypeLayout, 4 in its TypeLayout"}},
    {"name_not_utf8",
     [](const PluginGraph& graph) { return one_patch(mono_of(graph.match), off::mono::NAME, BROKEN_NAME); },
     Outcome::Malformed, {"L8: its name is not UTF-8"}},
    {"field_name_outside_the_blob",
     [](const PluginGraph& graph) {
         const void* fields = field_array(mono_fields(graph.match));
         // Moves only the start of the name. The length stays 5, so the name would cover bytes 200
         // to 204 of a 36-byte blob.
         return one_patch(fields, 0, with_bits(read_value<std::uint64_t>(fields, 0), off::field_bits::NAME, 16, 200));
     },
     Outcome::Malformed, {"L8 `Match`: field 0's name (5 bytes at 200) runs outside the 36-byte strings blob"}},
    {"field_name_cuts_through_a_character",
     [](const PluginGraph& graph) {
         // Only the pointer to the blob changes, so the replacement has to be as long as the
         // original.
         return one_patch(mono_of(graph.match), off::mono::SHARED_VARS + off::mono_shared_vars::STRINGS, CUT_CHARACTER);
     },
     Outcome::Malformed, {"L8 `Match`: field 0's name cuts through a character of the strings blob"}},
    {"slot_without_getter",
     [](const PluginGraph& graph) { return one_patch(slot_table(graph.match), 0, NO_ADDRESS); },
     Outcome::Malformed, {"L8 `Match`: slot 0 has no getter function"}},
    {"unused_parameter_slot_out_of_range",
     [](const PluginGraph& graph) {
         const void* record = function_record(prefix_fields(graph.plugin), 0);
         const auto second = read_value<std::uint32_t>(record, off::function::PARAMETERS + 4);
         // Clears the low 10 bits of the second parameter word, which hold parameter slot 2, and
         // writes 50 there. The other bits stay. The slot is checked even if the function does not
         // use it.
         return one_patch(record, off::function::PARAMETERS + 4, (second & ~0x3FFu) | 50u);
     },
     Outcome::Malformed, {"L2 `Plugin`: function record 0 `init`'s parameter slot 2 (used or not) names slot 50, outside its 7 layout slots"}},
    {"nonzero_flag_not_a_boolean",
     [](const PluginGraph& graph) { return one_patch(graph.match, off::type_layout::IS_NONZERO, std::uint8_t{2}); },
     Outcome::Malformed, {"L8 `Match`: its nonzero flag is 2, not a boolean"}},
    {"const_parameter_without_value_layout",
     [](const PluginGraph& graph) {
         const void* table = read_value<const void*>(const_entry(graph.byte_array), off::const_generic::VTABLE);
         return one_patch(table, off::const_generic::VTABLE_VALUE_LAYOUT, NO_ADDRESS);
     },
     Outcome::Malformed, {"L30 `array`: a layout has a null address"}},
    {"functions_outside_their_table",
     [](const PluginGraph& graph) {
         const void* runs = read_value<const void*>(function_table(prefix_fields(graph.plugin)), off::functions::FIELD_RUNS);
         // Each run is a 32-bit word, so 4 * 4 selects that of field 4. The shift binds first,
         // which gives 0x10005: a run that reaches record 5, while the five records are 0 to 4.
         return one_patch(runs, 4 * 4, std::uint32_t{5 | 1 << 16});
     },
     Outcome::Malformed, {"L2 `Plugin`: field 4's functions run outside the 5 function records"}},
};

class LayoutDifference : public testing::TestWithParam<Corruption> {};

TEST_P(LayoutDifference, IsNamed) {
    const Corruption& corruption = GetParam();
    // Not used again, but the name keeps the patch objects alive until the end of the test, after
    // the graph has been read.
    const Patches patches = corruption.apply(loaded_plugin().graph);

    // The graph is read anew from the plugin's memory, so the patched values are what the check
    // meets.
    const std::optional<std::string> difference = launcher_sim::find_layout_difference(loaded_plugin().graph.root, launcher_sim::layout::expected_graph_0_1());

    if (corruption.outcome == Outcome::Accepted) {
        EXPECT_EQ(difference, std::nullopt);
        return;
    }
    ASSERT_TRUE(difference.has_value());
    // `rfind` with position 0 can match only at the start. Comparing the two booleans tests both
    // directions: a malformed graph must carry the prefix, and a mere difference must not.
    EXPECT_EQ(difference->rfind(MALFORMED, 0) == 0, corruption.outcome == Outcome::Malformed) << *difference;
    // The fragments may appear in any order, but none may be absent.
    for (const std::string& fragment : corruption.fragments)
        EXPECT_NE(difference->find(fragment), std::string::npos) << "no \"" << fragment << "\" in: " << *difference;
}

// A graph that differs still prints in full; one that cannot be read prints why.
TEST_P(LayoutDifference, LeavesTheDumpReadable) {
    const Corruption& corruption = GetParam();
    const Patches patches = corruption.apply(loaded_plugin().graph);

    const std::string dump = launcher_sim::print_layout_graph(loaded_plugin().graph.root);

    // Printing has no graph to compare with, so accepted and differing corruptions are treated
    // alike here; only one that cannot be read replaces the dump with its reason.
    if (corruption.outcome == Outcome::Malformed) {
        EXPECT_EQ(dump.rfind(MALFORMED, 0), 0u) << dump;
        EXPECT_NE(dump.find(corruption.fragments[0]), std::string::npos) << dump;
    } else {
        // The root is printed first, as L1, so finding it at the very start shows that no error
        // text took its place.
        EXPECT_EQ(dump.rfind("**L1 `PrefixRef<'a, Plugin>`**", 0), 0u) << dump;
    }
}

INSTANTIATE_TEST_SUITE_P(Corruptions, LayoutDifference, testing::ValuesIn(CORRUPTIONS),
                         [](const testing::TestParamInfo<Corruption>& info) { return info.param.name; });

}  // namespace
}  // namespace layout_test
