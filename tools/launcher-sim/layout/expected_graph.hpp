// The launcher's own layout graphs for `PluginRef` (abi_stable 0.11.3), one per
// launcher interface, held as the launcher's data: what a plugin is compared with.
#pragma once

#include "layout_graph.hpp"

namespace launcher_sim::layout {

// Where each node sits in the expected graphs. The order is that of the interface-25
// dump, so there layouts[n - 1] is its Ln; `PollResult` exists in the 0.1 graph only.
namespace expected_layout {
enum Index : LayoutIndex {
    PluginReference,             // PrefixRef<'a, Plugin>
    PluginTable,                 // Plugin
    FunctionPointer,             // AFunctionPointer
    String,                      // RString
    Info,                        // PluginInfo
    MatchVector,                 // RVec<Match>
    Match,
    HandleResult,
    ByteVector,                  // RVec<u8>
    NonNullMatch,                // NonNull<Match>
    Usize,
    VectorTableReference,        // PrefixRef<'a, VecVTable>
    PhantomMatch,                // PhantomData<Match>
    OptionalString,              // ROption<RString>
    Bool,
    OptionalU64,                 // ROption<u64>
    NonNullU8,                   // NonNull<u8>
    PhantomU8,                   // PhantomData<u8>
    ConstPointerMatch,           // *const Match
    VectorTable,                 // VecVTable
    U64,
    U8,
    ConstPointerU8,              // *const u8
    TypeId,                      // UTypeId
    UnsafeFunctionPointer,       // the second AFunctionPointer
    MutableReference,            // RMut<'a>
    Exactness,
    ConstPointerAtomicUsize,     // *const AtomicUsize
    ByteArray,                   // [u8;16]
    NonNullUnit,                 // NonNull<()>
    PhantomMutableUnitReference, // PhantomData<&'a  mut () >
    AtomicUsize,
    Unit,                        // ()
    ConstPointerUnit,            // *const ()
    MutableUnitReference,        // &'a  mut ()
    SharedCount,                 // the number of nodes both graphs have
    PollResult = SharedCount,    // interface 0.1 only
};
}  // namespace expected_layout

// [any thread] Built once: anyrun-interface 0.1.0 (the launcher before 25.8).
const Graph& expected_graph_0_1();

// [any thread] Built once: anyrun-interface 25.12.0 (anyrun-provider).
const Graph& expected_graph_25();

}  // namespace launcher_sim::layout
