/*
 * Renders a layout graph as Markdown in two stages. A breadth-first walk from layout 0 first gives
 * each reachable layout a number, and a printer then writes one block per number in that order.
 * The labels are fixed before any text is written, so a block can refer to layouts whose own block
 * comes later. The output gathers in one string member that the helper methods append to, so their
 * order of calls is the order of the text. Layouts that the walk does not reach get no label and
 * no block.
 */
#include "graph_printer.hpp"

#include <cstdio>
#include <deque>
#include <map>

#include "layout_text.hpp"

namespace launcher_sim::layout {
namespace {

// Lines of the dump that are not list items end in a Markdown line break.
constexpr const char* LINE_BREAK = "  \n";

// Labels count from 1 without gaps, in the order of first reach, so the root gets 1. Index 0 must
// exist in the graph, because the walk starts there without looking at its size.
std::map<LayoutIndex, std::size_t> labels_in_visiting_order(const Graph& graph) {
    std::map<LayoutIndex, std::size_t> labels;
    std::deque<LayoutIndex> queue;
    const auto reach = [&](LayoutIndex index) {
        // emplace reports whether the index was new, and a layout enters the queue on its first
        // visit alone; that is what ends the walk on graphs with cycles. The label is worked out
        // before the insertion, so the first entry gets 0 + 1 = 1.
        if (labels.emplace(index, labels.size() + 1).second) queue.push_back(index);
    };
    reach(0);
    while (!queue.empty()) {
        const Layout& layout = graph.layouts[queue.front()];
        queue.pop_front();
        for (LayoutIndex slot : layout.slots) reach(slot);
        for (const ConstParameter& parameter : layout.const_parameters) reach(parameter.layout);
    }
    return labels;
}

// Serves one print call: text_ is not cleared between calls, and the graph is held by reference,
// so it must outlive the printer.
class Printer {
public:
    explicit Printer(const Graph& graph) : graph_(graph), labels_(labels_in_visiting_order(graph)) {}

    std::string print() {
        // Inverts the label map: the layout labelled 3 goes to position 2. Since the labels are
        // dense, every position gets filled.
        std::vector<LayoutIndex> order(labels_.size());
        for (const auto& [index, label] : labels_) order[label - 1] = index;
        for (std::size_t position = 0; position < order.size(); ++position) {
            if (position != 0) text_ += "\n";
            block(order[position]);
        }
        return text_;
    }

private:
    // at() throws for an index without a label, so each layout a field names must also be
    // reachable through slots or const parameters.
    std::string label(LayoutIndex index) const { return "L" + std::to_string(labels_.at(index)); }
    std::string name(LayoutIndex index) const { return "`" + full_name(graph_, index) + "`"; }

    void block(LayoutIndex index) {
        const Layout& layout = graph_.layouts[index];
        text_ += "**" + label(index) + " " + name(index) + "** (name `" + layout.name + "`) — package `" +
                 layout.package_and_version + "`, line " + std::to_string(layout.line) + ", module `" +
                 layout.module_path + "`" + LINE_BREAK;
        std::string constants;
        for (const ConstParameter& parameter : layout.const_parameters) {
            // A const value that integer_value cannot turn into a number is shown as a question
            // mark, which keeps the later values in their places.
            const std::optional<std::uint64_t> value = integer_value(parameter.value);
            constants += (constants.empty() ? "" : ", ") + (value ? std::to_string(*value) : std::string("?"));
        }
        text_ += "size " + std::to_string(layout.size) + ", align " + std::to_string(layout.alignment) +
                 ", nonzero " + boolean_text(layout.nonzero) + ", repr " + repr_text(layout.repr) + ", reflection " +
                 reflection_text(layout.reflection) + ", data **" + data_kind_name(layout.data) +
                 "**; lifetime count " + std::to_string(layout.lifetime_count) + ", const params [" + constants +
                 "]; strings blob \"" + layout.strings + "\", " + std::to_string(layout.slots.size()) +
                 " layout slot(s)" + LINE_BREAK;
        slots(layout);
        for (const Field& field : layout.phantom_fields)
            text_ += "phantom field `" + field.name + "` : " + name(field.layout) + " lifetimes " +
                     lifetimes_text(field.lifetimes) + LINE_BREAK;
        kind_line(layout);
        for (std::size_t position = 0; position < layout.fields.size(); ++position) {
            const Field& field = layout.fields[position];
            text_ += "- field " + std::to_string(position) + " `" + field.name + "` → " + label(field.layout) + " " +
                     name(field.layout) + " (accessor " + accessor_name(field.accessor) + ", is_function " +
                     boolean_text(field.is_function) + ", lifetimes " + lifetimes_text(field.lifetimes) + ")\n";
        }
        // Functions come in a second pass, so their lines follow the complete field list instead
        // of standing under the field they belong to.
        for (const Field& field : layout.fields)
            for (const Function& function : field.functions) function_line(function);
    }

    void slots(const Layout& layout) {
        if (layout.slots.empty()) return;
        text_ += "slots: ";
        for (std::size_t position = 0; position < layout.slots.size(); ++position)
            text_ += (position == 0 ? "" : ", ") + ("[" + std::to_string(position) + "]→" + label(layout.slots[position]));
        text_ += LINE_BREAK;
    }

    void kind_line(const Layout& layout) {
        // Struct, union and opaque layouts have no line of their own here, as their kind already
        // stands in the block's size line.
        if (layout.data == DataKind::Primitive) {
            text_ += "Primitive(" + primitive_name(layout.primitive) + ")" + LINE_BREAK;
        } else if (layout.data == DataKind::Enum) {
            const Enumeration& enumeration = layout.enumeration;
            std::string counts;
            for (std::uint8_t count : enumeration.field_counts)
                counts += (counts.empty() ? "" : ", ") + std::to_string(count);
            text_ += "enum: variants=\"" + enumeration.variant_names + "\" field_count=[" + counts +
                     "] exhaustive=" + boolean_text(enumeration.exhaustive) +
                     " discriminants=" + discriminants_text(enumeration) + LINE_BREAK;
        } else if (layout.data == DataKind::PrefixType) {
            const PrefixType& prefix = layout.prefix_type;
            std::string conditional;
            // Takes the lowest bit first and inserts it at the front, so the highest bit ends up
            // leftmost: 6 gives 0, then 10, then 110. Zero leaves the text empty and is printed as
            // a single 0 below.
            for (std::uint64_t rest = prefix.conditional_fields; rest != 0; rest >>= 1)
                conditional.insert(conditional.begin(), static_cast<char>('0' + (rest & 1)));
            // The longest text is 0x with 16 hex digits and the terminator, 19 characters, so 24
            // are enough.
            char accessible[24];
            std::snprintf(accessible, sizeof accessible, "0x%llx",
                          static_cast<unsigned long long>(prefix.accessible_fields));
            text_ += "prefix: first_suffix_field=" + std::to_string(prefix.first_suffix_field) + " conditional=0b" +
                     (conditional.empty() ? "0" : conditional) + " accessible=" + accessible + LINE_BREAK;
        }
    }

    void function_line(const Function& function) {
        std::string parameters;
        for (LayoutIndex parameter : function.parameters)
            parameters += (parameters.empty() ? "" : ", ") + full_name(graph_, parameter);
        const std::string returns =
                function.returns ? "Some(\"" + full_name(graph_, *function.returns) + "\")" : "() (no return type)";
        // Bit 0 of the qualifiers is the unsafe flag; the other bits are not printed.
        text_ += "  - fn `" + function.name + "`: params [" + parameters + "] → " + returns + "; param-names text \"" +
                 function.parameter_names + "\"; unsafe " + boolean_text((function.qualifiers & 1) != 0) +
                 "; param/return lifetimes " + lifetimes_text(function.lifetimes) + "\n";
    }

    const Graph& graph_;
    std::map<LayoutIndex, std::size_t> labels_;
    std::string text_;
};

}  // namespace

std::string print_graph(const Graph& graph) {
    // Without this check the walk would index layout 0 of an empty vector.
    if (graph.layouts.empty()) return {};
    return Printer(graph).print();
}

}  // namespace launcher_sim::layout
