// Naming a layout with its generic arguments, the way the loader's dump does.
#include "layout_graph.hpp"

namespace launcher_sim::layout {
namespace {

// A malformed graph may name a type as its own argument.
constexpr int MAX_NAME_DEPTH = 8;

// The data kind is tested first because `primitive` has meaning only for primitives. Raw pointers
// do not count, so they get no space before a closing bracket.
bool is_reference(const Layout& layout) {
    return layout.data == DataKind::Primitive &&
           (layout.primitive == Primitive::SharedRef || layout.primitive == Primitive::MutRef);
}

// The added comma flushes a last name that has no comma of its own. Empty pieces are dropped, so
// "'a," and "'a" both give one name, and an empty text gives none.
std::vector<std::string> lifetime_arguments(const Layout& layout) {
    std::vector<std::string> names;
    std::string current;
    for (char character : layout.lifetime_names + ",") {
        if (character == ',') {
            if (!current.empty()) names.push_back(current);
            current.clear();
        } else if (character != ' ') {
            current += character;
        }
    }
    return names;
}

std::string const_argument(const ConstParameter& parameter) {
    const std::optional<std::uint64_t> value = integer_value(parameter.value);
    return value ? std::to_string(*value) : std::string("?");
}

// Declared early because type_argument and name_at_depth call each other.
std::string name_at_depth(const Graph& graph, LayoutIndex index, int depth);

// A pointer, reference or array that lacks its type parameter still gets a name, such as "*const
// ?".
std::string type_argument(const Graph& graph, const Layout& layout, std::size_t position, int depth) {
    if (position >= layout.type_parameters.size()) return "?";
    return name_at_depth(graph, layout.type_parameters[position], depth + 1);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

// `index` must lie within graph.layouts, as must the type parameters followed from it. Depths 0 to
// 8 are expanded; at depth 9 the bare name is returned, which ends the recursion when a type
// contains itself.
std::string name_at_depth(const Graph& graph, LayoutIndex index, int depth) {
    const Layout& layout = graph.layouts[index];
    if (depth > MAX_NAME_DEPTH) return layout.name;
    const std::vector<std::string> lifetimes = lifetime_arguments(layout);
    if (layout.data == DataKind::Primitive) {
        switch (layout.primitive) {
        case Primitive::ConstPtr: return "*const " + type_argument(graph, layout, 0, depth);
        case Primitive::MutPtr: return "*mut " + type_argument(graph, layout, 0, depth);
        case Primitive::SharedRef:
        case Primitive::MutRef:
            return "&" + (lifetimes.empty() ? std::string() : lifetimes[0]) + " " +
                   (layout.primitive == Primitive::MutRef ? " mut " : "") + type_argument(graph, layout, 0, depth);
        case Primitive::Array:
            return "[" + type_argument(graph, layout, 0, depth) + ";" +
                   (layout.const_parameters.empty() ? "?" : const_argument(layout.const_parameters[0])) + "]";
        // The other primitives, such as U8, take the general form below.
        default: break;
        }
    }
    // Arguments are listed as lifetimes, then types, then constants. A layout `Foo` with lifetime
    // 'a, type u8 and constant 4 becomes "Foo<'a, u8, 4>".
    std::vector<std::string> arguments = lifetimes;
    for (LayoutIndex parameter : layout.type_parameters)
        arguments.push_back(name_at_depth(graph, parameter, depth + 1));
    for (const ConstParameter& parameter : layout.const_parameters) arguments.push_back(const_argument(parameter));
    if (arguments.empty()) return layout.name;
    // The loader's dump leaves a space between a reference argument and the bracket.
    const bool ends_with_reference = layout.const_parameters.empty() && !layout.type_parameters.empty() &&
                                     is_reference(graph.layouts[layout.type_parameters.back()]);
    return layout.name + "<" + joined(arguments) + (ends_with_reference ? " >" : ">");
}

}  // namespace

std::string full_name(const Graph& graph, LayoutIndex index) { return name_at_depth(graph, index, 0); }

// Starts at the last byte, the most significant, and shifts each earlier one in below it: {0x34,
// 0x12} gives 0x12, then 0x1234. No bytes give 0, and more than 8 give nullopt, which
// const_argument shows as "?".
std::optional<std::uint64_t> integer_value(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > 8) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t position = bytes.size(); position-- > 0;) value = value << 8 | bytes[position];
    return value;
}

}  // namespace launcher_sim::layout
