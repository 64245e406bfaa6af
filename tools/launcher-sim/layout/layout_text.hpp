// The loader's dump texts for the coded values of a layout.
#pragma once

#include <string>

#include "layout_graph.hpp"

namespace launcher_sim::layout {

std::string data_kind_name(DataKind kind);          // "Struct"
std::string primitive_name(Primitive primitive);    // "U64"
std::string repr_text(const Repr& repr);            // "C", "Int(U8)"
std::string reflection_text(const Reflection& reflection);  // "DelegateDeref { layout_index: 0 }"
std::string accessor_name(Accessor accessor);       // "Method"
std::string lifetimes_text(const Lifetimes& lifetimes);     // "[[ANONYMOUS, NONE]]"
std::string discriminants_text(const Enumeration& enumeration);  // "[0, 1, 2]"
std::string boolean_text(bool value);               // "true"

}  // namespace launcher_sim::layout
