// The plugin with one fault introduced while the library loads, before the
// loader looks at it.
#include <cstring>

#include "boundary/strings.hpp"
#include "lib/interface_0_1/entry_table.hpp"

extern "C" trovex::lib::LibraryHeader _1as_0lib_1header_0root_bmodule_bloader;

namespace {

trovex::lib::LibraryHeader& header = _1as_0lib_1header_0root_bmodule_bloader;

// Leaves its fourth argument out, so the top 16 bits stay zero: for 0xa, 9, 8, 7 it gives
// 0x80009000a, where a full packing gives 0x700080009000a.
[[maybe_unused]] std::uint64_t wrong_mixed_units(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t) {
    return a | (std::uint64_t{b} << 16) | (std::uint64_t{c} << 32);
}
[[maybe_unused]] void* calling_convention_copy[15];

[[maybe_unused]] trovex::lib::ConstructionResult unwinding_construction() {
    trovex::lib::ConstructionResult result{};
    result.tag = 1;
    result.payload.error.tag = 1;
    return result;
}

// Builds the genuine table, then edits its bitmap in place. 0x1D is 11101 in binary: bit 1, the
// second entry (info), is cleared while the other four stay set.
[[maybe_unused]] trovex::lib::ConstructionResult construction_without_info() {
    trovex::lib::ConstructionResult result = trovex::lib::interface_0_1::construct_entry_table();
    const_cast<trovex::lib::interface_0_1::PluginEntryTable*>(
            static_cast<const trovex::lib::interface_0_1::PluginEntryTable*>(result.payload.table))
            ->entry_bitmap = 0x1D;
    return result;
}

[[maybe_unused]] trovex::boundary::PollReply (*original_poll_matches)(std::uint64_t) = nullptr;

// Gives every result an icon, which results do not carry today.
[[maybe_unused]] trovex::boundary::PollReply poll_matches_with_icons(std::uint64_t request_id) {
    trovex::boundary::PollReply reply = original_poll_matches(request_id);
    auto* items = static_cast<trovex::boundary::MatchItem*>(reply.results.buffer);
    // The tag is part of the loop condition because the vector is only meaningful in a Ready
    // reply; with any other tag no item is touched.
    for (std::uint64_t k = 0; reply.tag == trovex::boundary::PollTag::Ready && k < reply.results.length; ++k)
        if (!items[k].icon.present())
            items[k].icon = {trovex::boundary::OPTIONAL_PRESENT, trovex::boundary::make_string("text-x-generic")};
    return reply;
}

[[maybe_unused]] trovex::lib::ConstructionResult construction_with_icons() {
    trovex::lib::ConstructionResult result = trovex::lib::interface_0_1::construct_entry_table();
    auto* table = const_cast<trovex::lib::interface_0_1::PluginEntryTable*>(
            static_cast<const trovex::lib::interface_0_1::PluginEntryTable*>(result.payload.table));
    // Saved before the entry is replaced: the other way round, the wrapper would find itself here
    // and call itself without end.
    original_poll_matches = table->poll_matches;
    table->poll_matches = poll_matches_with_icons;
    return result;
}

// Runs inside dlopen, before the caller can look up the header, so the loader finds the fault
// already in place. One FAULT_ macro selects the branch at build time, which leaves the helpers of
// the other branches unused.
__attribute__((constructor)) void introduce_fault() {
#if defined(FAULT_wrong_identification)
    header.abi.identification[0] = 'A';
#elif defined(FAULT_abi_minor_10)
    header.abi.minor = 10;
#elif defined(FAULT_calling_convention)
    // The pointers are copied to an array that can be written, and the last of the 15 is swapped.
    // The array must be static, since the header goes on pointing at it after this function
    // returns.
    std::memcpy(calling_convention_copy, header.constants.calling_convention_tests, sizeof calling_convention_copy);
    calling_convention_copy[14] = reinterpret_cast<void*>(wrong_mixed_units);
    header.constants.calling_convention_tests =
        reinterpret_cast<const trovex::lib::CallingConventionTests*>(calling_convention_copy);
#elif defined(FAULT_version_too_old)
    // The number beside each version text is its length in bytes and must change with it.
    header.constants.version = {"0.0.9", 5};
#elif defined(FAULT_version_raised_to_25)
    header.constants.version = {"25.12.0", 7};
#elif defined(FAULT_version_unparsable)
    header.constants.version = {"0.x", 3};
#elif defined(FAULT_construction_unwinds)
    header.construct = unwinding_construction;
#elif defined(FAULT_missing_info_entry)
    header.construct = construction_without_info;
#elif defined(FAULT_layout_neither_present_nor_absent)
    // Only the tag changes, to a value that is neither 0 (present) nor the absent one; the pointer
    // stays as it was.
    header.constants.layout.tag = 2;
#elif defined(FAULT_layout_present_but_null)
    header.constants.layout = {0, nullptr};
#elif defined(FAULT_no_lock_operations)
    header.slot.lock_operations = nullptr;
#elif defined(FAULT_results_with_icons_0_1)
    header.construct = construction_with_icons;
#endif
}

}  // namespace
