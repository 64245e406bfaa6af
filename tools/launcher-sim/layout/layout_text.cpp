#include "layout_text.hpp"

namespace launcher_sim::layout {
namespace {

const char* const DATA_KINDS[] = {"Primitive", "Opaque", "Struct", "Union", "Enum", "PrefixType"};
const char* const PRIMITIVES[] = {"U8",  "I8",  "U16",  "I16",       "U32",    "I32",      "U64",    "I64",    "Usize",
                                  "Isize", "F32", "F64", "Bool", "SharedRef", "MutRef", "ConstPtr", "MutPtr", "Array"};
const char* const REPRS[] = {"OptionNonZero", "Primitive", "C", "CAndInt", "Transparent", "Int", "Packed"};
const char* const INTEGER_REPRS[] = {"U8", "I8", "U16", "I16", "U32", "I32", "U64", "I64", "U128", "I128", "Usize", "Isize"};
const char* const ACCESSORS[] = {"Direct", "Method", "MethodNamed", "MethodOption", "Opaque"};

std::string lifetime_index_name(std::uint8_t index) {
    switch (index) {
    case 0: return "NONE";
    case 1: return "ANONYMOUS";
    case 2: return "STATIC";
    default: return "Param(" + std::to_string(index - 3) + ")";
    }
}

bool is_signed(DiscriminantKind kind) { return static_cast<std::uint8_t>(kind) % 2 == 1; }

}  // namespace

std::string data_kind_name(DataKind kind) { return DATA_KINDS[static_cast<std::size_t>(kind)]; }

std::string primitive_name(Primitive primitive) { return PRIMITIVES[static_cast<std::size_t>(primitive)]; }

std::string repr_text(const Repr& repr) {
    std::string text = REPRS[static_cast<std::size_t>(repr.kind)];
    if (repr.kind == ReprKind::CAndInt || repr.kind == ReprKind::Int)
        text += std::string("(") + INTEGER_REPRS[static_cast<std::size_t>(repr.integer)] + ")";
    else if (repr.kind == ReprKind::Packed)
        text += "(" + std::to_string(static_cast<unsigned>(repr.integer)) + ")";
    return text;
}

std::string reflection_text(const Reflection& reflection) {
    switch (reflection.kind) {
    case ReflectionKind::Module: return "Module";
    case ReflectionKind::Opaque: return "Opaque";
    case ReflectionKind::DelegateDeref:
        return "DelegateDeref { layout_index: " + std::to_string(reflection.layout_index) + " }";
    }
    return "?";
}

std::string accessor_name(Accessor accessor) { return ACCESSORS[static_cast<std::size_t>(accessor)]; }

std::string lifetimes_text(const Lifetimes& lifetimes) {
    std::string text = lifetimes.from_pair_table ? "pair table [" : "[";
    for (std::size_t position = 0; position + 1 < lifetimes.indices.size(); position += 2) {
        if (position != 0) text += ", ";
        text += "[" + lifetime_index_name(lifetimes.indices[position]) + ", " +
                lifetime_index_name(lifetimes.indices[position + 1]) + "]";
    }
    return text + "]";
}

std::string discriminants_text(const Enumeration& enumeration) {
    std::string text = "[";
    for (std::size_t position = 0; position < enumeration.discriminants.size(); ++position) {
        if (position != 0) text += ", ";
        const std::int64_t value = enumeration.discriminants[position];
        text += is_signed(enumeration.discriminant_kind) ? std::to_string(value)
                                                         : std::to_string(static_cast<std::uint64_t>(value));
    }
    return text + "]";
}

std::string boolean_text(bool value) { return value ? "true" : "false"; }

}  // namespace launcher_sim::layout
