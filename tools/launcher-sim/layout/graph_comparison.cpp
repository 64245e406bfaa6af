// The loader's compatibility check of two layout graphs, in its order: name,
// package, nonzero, repr, package version, generics, phantom fields, size and
// alignment, data kind, then what the kind holds. Only the first difference is
// kept; the path in its text says how the comparison got there.
#include "graph_comparison.hpp"

#include <set>
#include <utility>
#include <vector>

#include "layout_text.hpp"
#include "version_number.hpp"

namespace launcher_sim::layout {
namespace {

std::string quoted(const std::string& text) { return "`" + text + "`"; }

// Starts with one empty piece, so the result is never empty: "" gives one empty piece, and
// "RSome;RNone;" gives three, the last one empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces(1);
    for (char character : text) {
        if (character == separator) pieces.emplace_back();
        else pieces.back() += character;
    }
    return pieces;
}

std::pair<std::string, std::string> package_and_version(const std::string& text) {
    // Only the first ';' separates, and without one the whole text is the package and the version
    // is empty.
    const std::size_t separator = text.find(';');
    if (separator == std::string::npos) return {text, ""};
    return {text.substr(0, separator), text.substr(separator + 1)};
}

// Both majors equal, and with major 0 both minors too.
bool loosely_compatible(const Version& expected, const Version& found) {
    // The patch number is not looked at, and neither side has to be the newer one: 0.11.3 and
    // 0.11.0 match either way round, while 0.11.3 and 0.12.0 do not.
    return expected.major == found.major && (expected.major != 0 || expected.minor == found.minor);
}

// An unnamed parameter is param_N; the rest are the pieces between ';'.
std::vector<std::string> parameter_names(const Function& function) {
    const std::vector<std::string> pieces = split(function.parameter_names, ';');
    std::vector<std::string> names;
    // Gives exactly one name per parameter, whatever the text holds, so callers can index the
    // result by parameter position. With two parameters and the text "query", the names are
    // `query` and `param_1`; surplus pieces are dropped.
    for (std::size_t position = 0; position < function.parameters.size(); ++position)
        names.push_back(position < pieces.size() && !pieces[position].empty() ? pieces[position]
                                                                                : "param_" + std::to_string(position));
    return names;
}

std::string qualifiers_text(std::uint16_t qualifiers) {
    if (qualifiers <= 1) return qualifiers == 1 ? "unsafe" : "safe";
    return "qualifiers " + std::to_string(qualifiers);
}

// std::to_string takes each byte as an int, so {0, 1, 1, 1} prints as [0, 1, 1, 1] and not as
// characters.
std::string counts_text(const std::vector<std::uint8_t>& counts) {
    std::string text = "[";
    for (std::size_t position = 0; position < counts.size(); ++position)
        text += (position == 0 ? "" : ", ") + std::to_string(counts[position]);
    return text + "]";
}

// How a field list may differ: a prefix type or a non-exhaustive enum may have
// more fields in the plugin; a prefix type's field is compared in full only
// when both sides mark it accessible.
struct FieldRules {
    // Default rules ask for equal counts and compare each field in full; phantom fields, structs
    // and unions use them.
    bool plugin_may_have_more = false;
    // Both pointers are borrowed from the layouts being compared and are set together, for prefix
    // types only.
    const PrefixType* expected_prefix = nullptr;
    const PrefixType* plugin_prefix = nullptr;

    bool accessible(std::size_t position) const {
        if (expected_prefix == nullptr || plugin_prefix == nullptr) return true;
        // The mask has 64 bits, and shifting by 64 or more is undefined, so later positions count
        // as not accessible.
        if (position >= 64) return false;
        const std::uint64_t bit = std::uint64_t{1} << position;
        return (expected_prefix->accessible_fields & bit) != 0 && (plugin_prefix->accessible_fields & bit) != 0;
    }
};

// One run over two graphs. Each check returns true when its part agrees; otherwise `differ` stores
// the text and false travels up through the callers, so nothing is compared after the first
// difference. `layouts` is the recursive centre: fields, const parameters, function parameters and
// returns all come back to it. The graphs are held by reference and must outlive the object.
class Comparison {
public:
    Comparison(const Graph& expected, const Graph& plugin) : expected_(expected), plugin_(plugin) {}

    std::optional<std::string> run();

private:
    // A step of the path from the root, for the difference's text.
    class Step {
    public:
        // The step lasts as long as its scope and is removed on every return, early ones too, so
        // `path_` names just the layouts and fields that are open now. Copying is barred because a
        // second destructor would remove a step that belongs to someone else.
        Step(Comparison& comparison, std::string name) : path_(comparison.path_) { path_.push_back(std::move(name)); }
        ~Step() { path_.pop_back(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        std::vector<std::string>& path_;
    };

    bool layouts(LayoutIndex expected, LayoutIndex plugin);
    bool identity(const Layout& expected, const Layout& found);
    bool generics(const Layout& expected, const Layout& found);
    bool size_and_kind(const Layout& expected, const Layout& found);
    bool contents(const Layout& expected, const Layout& found);
    bool enumerations(const Layout& expected, const Layout& found);
    bool field_lists(const std::vector<Field>& expected, const std::vector<Field>& found, const FieldRules& rules,
                     const std::string& what);
    bool functions(const Function& expected, const Function& found);
    bool differ(const std::string& what, const std::string& expected, const std::string& found);

    const Graph& expected_;
    const Graph& plugin_;
    // Pushed and popped only by `Step`; `differ` reads it while the steps are still open.
    std::vector<std::string> path_;
    // Pairs compared or being compared: a pair met again is taken as compatible.
    std::set<std::pair<LayoutIndex, LayoutIndex>> compared_;
    // Stays empty as long as everything agrees, which is also the answer for compatible graphs.
    std::optional<std::string> difference_;
};

std::optional<std::string> Comparison::run() {
    // The comparison starts at index 0 of both graphs, so that place has to exist.
    if (expected_.layouts.empty() || plugin_.layouts.empty()) return "there is no layout to compare";
    if (expected_.layouts[0].data == DataKind::PrefixType || plugin_.layouts[0].data == DataKind::PrefixType)
        return "the root layout is a prefix type";
    // The result can be ignored: each false comes from `differ`, which has filled `difference_` by
    // then.
    layouts(0, 0);
    return difference_;
}

bool Comparison::differ(const std::string& what, const std::string& expected, const std::string& found) {
    // Joins the open steps with arrows and adds what differs, so the text ends like "field 1
    // `icon`: name: expected `icon`, found `image`". It returns false so that a check can report
    // and fail in one statement.
    std::string text;
    for (const std::string& step : path_) text += (text.empty() ? "" : " → ") + step;
    difference_ = text + ": " + what + ": expected " + expected + ", found " + found;
    return false;
}

bool Comparison::layouts(LayoutIndex expected_index, LayoutIndex plugin_index) {
    // The pair is entered before its contents are compared; otherwise types that lead back to
    // themselves would recurse without end. Answering true for a known pair loses nothing: had it
    // differed, the run would have stopped, and if it is still open, the outer call decides. Pairs
    // are kept, not single indices, because one expected node may meet several plugin nodes.
    if (!compared_.emplace(expected_index, plugin_index).second) return true;
    // Indices are used unchecked, so every index in both graphs must lie within its own list.
    const Layout& expected = expected_.layouts[expected_index];
    const Layout& found = plugin_.layouts[plugin_index];
    Step step(*this, full_name(expected_, expected_index));
    // The order decides which difference is reported when there are several. It also matters for
    // `contents`, which chooses by the expected kind alone and relies on `size_and_kind` having
    // found both kinds equal.
    return identity(expected, found) && generics(expected, found) &&
           field_lists(expected.phantom_fields, found.phantom_fields, {}, "phantom field") &&
           size_and_kind(expected, found) && contents(expected, found);
}

bool Comparison::identity(const Layout& expected, const Layout& found) {
    if (expected.name != found.name) return differ("type name", quoted(expected.name), quoted(found.name));
    const auto [expected_package, expected_version] = package_and_version(expected.package_and_version);
    const auto [found_package, found_version] = package_and_version(found.package_and_version);
    // The package names are compared here, but the versions only at the end, so a difference in
    // nonzero or repr is reported before one in version.
    if (expected_package != found_package) return differ("package", quoted(expected_package), quoted(found_package));
    if (expected.nonzero != found.nonzero)
        return differ("nonzero", boolean_text(expected.nonzero), boolean_text(found.nonzero));
    if (!(expected.repr == found.repr)) return differ("repr", repr_text(expected.repr), repr_text(found.repr));
    // Both must parse by the rule of the library's own version text.
    const std::optional<Version> expected_parsed = parse_version_text(expected_version);
    const std::optional<Version> found_parsed = parse_version_text(found_version);
    // A version that does not parse counts as a difference on either side. The two tests for that
    // come first, so the values are read only when both exist.
    if (!expected_parsed || !found_parsed || !loosely_compatible(*expected_parsed, *found_parsed))
        return differ("package version", quoted(expected_version) + " or a compatible one",
                      quoted(found_version) + (found_parsed ? "" : ", which is not a version"));
    return true;
}

bool Comparison::generics(const Layout& expected, const Layout& found) {
    // Only the number of lifetimes counts, not their names. Type parameters are not compared here;
    // their types are reached through the fields and phantom fields that lead to them.
    if (expected.lifetime_count != found.lifetime_count)
        return differ("lifetime count", std::to_string(expected.lifetime_count), std::to_string(found.lifetime_count));
    if (expected.const_parameters.size() != found.const_parameters.size())
        return differ("const parameter count", std::to_string(expected.const_parameters.size()),
                      std::to_string(found.const_parameters.size()));
    for (std::size_t position = 0; position < expected.const_parameters.size(); ++position) {
        const ConstParameter& expected_parameter = expected.const_parameters[position];
        const ConstParameter& found_parameter = found.const_parameters[position];
        Step step(*this, "const parameter " + std::to_string(position));
        // The types are compared before the values, so that the bytes compared next belong to
        // matching types.
        if (!layouts(expected_parameter.layout, found_parameter.layout)) return false;
        if (expected_parameter.value != found_parameter.value) {
            // A value that `integer_value` can read is shown as a number, anything else only by
            // its length in bytes.
            const auto value_text = [](const ConstParameter& parameter) {
                const std::optional<std::uint64_t> value = integer_value(parameter.value);
                return value ? std::to_string(*value) : std::to_string(parameter.value.size()) + " bytes";
            };
            return differ("value", value_text(expected_parameter), value_text(found_parameter));
        }
    }
    return true;
}

// A prefix type may be larger in the plugin: it may have more fields. The
// launcher's layouts carry no extra checks, so the plugin's are not looked at;
// a plugin layout with a tag was refused when its graph was read.
bool Comparison::size_and_kind(const Layout& expected, const Layout& found) {
    const bool is_prefix_type = expected.data == DataKind::PrefixType;
    // For a table with an expected size of 32, a plugin's 40 passes and 24 does not; a struct of
    // 64 must be exactly 64. Only the expected kind is asked, and a plugin of another kind is
    // stopped by the kind check below.
    if (is_prefix_type ? found.size < expected.size : found.size != expected.size)
        return differ(is_prefix_type ? "size (at least)" : "size", std::to_string(expected.size),
                      std::to_string(found.size));
    // Alignment has to be equal for prefix types as well, although their size may grow.
    if (expected.alignment != found.alignment)
        return differ("alignment", std::to_string(expected.alignment), std::to_string(found.alignment));
    if (expected.data != found.data)
        return differ("data kind", data_kind_name(expected.data), data_kind_name(found.data));
    return true;
}

bool Comparison::contents(const Layout& expected, const Layout& found) {
    switch (expected.data) {
    case DataKind::Primitive:
        if (expected.primitive != found.primitive)
            return differ("primitive", primitive_name(expected.primitive), primitive_name(found.primitive));
        return true;
    // Nothing is left to compare beyond size and alignment. For function pointers the signature is
    // checked through the function records of the field instead.
    case DataKind::Opaque: return true;
    case DataKind::Struct:
    case DataKind::Union: return field_lists(expected.fields, found.fields, {}, "field");
    case DataKind::Enum: return enumerations(expected, found);
    case DataKind::PrefixType:
        // Both numbers must be equal before the fields are walked, even where the plugin's table
        // has more fields.
        if (expected.prefix_type.first_suffix_field != found.prefix_type.first_suffix_field)
            return differ("first suffix field", std::to_string(expected.prefix_type.first_suffix_field),
                          std::to_string(found.prefix_type.first_suffix_field));
        if (expected.prefix_type.conditional_fields != found.prefix_type.conditional_fields)
            return differ("conditional fields", std::to_string(expected.prefix_type.conditional_fields),
                          std::to_string(found.prefix_type.conditional_fields));
        // The masks of both sides go along, since a field is compared in full only if both have
        // its bit set.
        return field_lists(expected.fields, found.fields, {true, &expected.prefix_type, &found.prefix_type},
                           "field");
    }
    return true;
}

bool Comparison::enumerations(const Layout& expected_layout, const Layout& found_layout) {
    const Enumeration& expected = expected_layout.enumeration;
    const Enumeration& found = found_layout.enumeration;
    const auto exhaustiveness = [](bool exhaustive) { return exhaustive ? "exhaustive" : "non-exhaustive"; };
    if (expected.exhaustive != found.exhaustive)
        return differ("exhaustiveness", exhaustiveness(expected.exhaustive), exhaustiveness(found.exhaustive));
    const std::size_t expected_variants = expected.field_counts.size();
    const std::size_t found_variants = found.field_counts.size();
    if (expected.exhaustive ? found_variants != expected_variants : found_variants < expected_variants)
        return differ("variant count", std::to_string(expected_variants), std::to_string(found_variants));
    if (expected.discriminant_kind != found.discriminant_kind || expected.discriminants != found.discriminants)
        return differ("discriminants", discriminants_text(expected), discriminants_text(found));
    // Compared piece by piece and in order, so the same names in another order are a difference.
    if (split(expected.variant_names, ';') != split(found.variant_names, ';'))
        return differ("variant names", quoted(expected.variant_names), quoted(found.variant_names));
    // The fields of an enum are one flat list, and equal counts ensure that the same position
    // belongs to the same variant on both sides. With {0, 1, 1, 1}, position 0 is the field of the
    // second variant.
    if (expected.field_counts != found.field_counts)
        return differ("fields per variant", counts_text(expected.field_counts), counts_text(found.field_counts));
    if (expected_layout.fields.size() != found_layout.fields.size())
        return differ("field count", std::to_string(expected_layout.fields.size()),
                      std::to_string(found_layout.fields.size()));
    return field_lists(expected_layout.fields, found_layout.fields, {!expected.exhaustive, nullptr, nullptr}, "field");
}

bool Comparison::field_lists(const std::vector<Field>& expected, const std::vector<Field>& found,
                             const FieldRules& rules, const std::string& what) {
    // The loop below runs over the expected fields and reads the plugin's at the same position, so
    // the plugin may not have fewer. Where more are allowed, the extra ones are not looked at.
    if (found.size() < expected.size() || (found.size() > expected.size() && !rules.plugin_may_have_more))
        return differ(what + " count", std::to_string(expected.size()), std::to_string(found.size()));
    for (std::size_t position = 0; position < expected.size(); ++position) {
        const Field& expected_field = expected[position];
        const Field& found_field = found[position];
        Step step(*this, what + " " + std::to_string(position) + " " + quoted(expected_field.name));
        // Fields are matched by position, so a renamed or swapped field is reported here by name.
        if (expected_field.name != found_field.name)
            return differ("name", quoted(expected_field.name), quoted(found_field.name));
        // For a field that is not accessible on both sides only the room it takes has to agree,
        // which keeps the fields after it in place. Its lifetimes, functions and inner layout are
        // skipped.
        if (!rules.accessible(position)) {
            const Layout& expected_type = expected_.layouts[expected_field.layout];
            const Layout& found_type = plugin_.layouts[found_field.layout];
            if (expected_type.size != found_type.size || expected_type.alignment != found_type.alignment)
                return differ("size and alignment of its type",
                              std::to_string(expected_type.size) + "/" + std::to_string(expected_type.alignment),
                              std::to_string(found_type.size) + "/" + std::to_string(found_type.alignment));
            continue;
        }
        if (expected_field.lifetimes != found_field.lifetimes)
            return differ("lifetimes", lifetimes_text(expected_field.lifetimes), lifetimes_text(found_field.lifetimes));
        // Function descriptions are paired as far as both sides have them.
        for (std::size_t index = 0; index < expected_field.functions.size() && index < found_field.functions.size();
             ++index)
            if (!functions(expected_field.functions[index], found_field.functions[index])) return false;
        // Comes after the function records, so a changed signature is reported as such before the
        // field's type is looked into.
        if (!layouts(expected_field.layout, found_field.layout)) return false;
    }
    return true;
}

bool Comparison::functions(const Function& expected, const Function& found) {
    // The function's own name serves only the path and is not compared; the name of the field that
    // holds it already was.
    Step step(*this, "function " + quoted(expected.name));
    if (expected.lifetimes != found.lifetimes)
        return differ("parameter and return lifetimes", lifetimes_text(expected.lifetimes),
                      lifetimes_text(found.lifetimes));
    if (expected.qualifiers != found.qualifiers)
        return differ("qualifiers", qualifiers_text(expected.qualifiers), qualifiers_text(found.qualifiers));
    // Equal counts are needed before the loop, which reads names and parameters of both sides by
    // one position.
    if (expected.parameters.size() != found.parameters.size())
        return differ("parameter count", std::to_string(expected.parameters.size()),
                      std::to_string(found.parameters.size()));
    const std::vector<std::string> expected_names = parameter_names(expected);
    const std::vector<std::string> found_names = parameter_names(found);
    for (std::size_t position = 0; position < expected.parameters.size(); ++position) {
        Step parameter(*this, "parameter " + std::to_string(position) + " " + quoted(expected_names[position]));
        // A parameter that was merely renamed is a difference too, even when its type is the same.
        if (expected_names[position] != found_names[position])
            return differ("name", quoted(expected_names[position]), quoted(found_names[position]));
        if (!layouts(expected.parameters[position], found.parameters[position])) return false;
    }
    Step returns(*this, "`__returns`");
    const auto return_name = [](const Graph& graph, const std::optional<LayoutIndex>& layout) {
        return quoted(layout ? full_name(graph, *layout) : "()");
    };
    // An absent return and one that names a layout differ, whatever that layout is. Past this
    // check both are present or both absent, so the last line may read both once the expected one
    // is there.
    if (expected.returns.has_value() != found.returns.has_value())
        return differ("type", return_name(expected_, expected.returns), return_name(plugin_, found.returns));
    return !expected.returns || layouts(*expected.returns, *found.returns);
}

}  // namespace

std::optional<std::string> find_first_difference(const Graph& expected, const Graph& plugin) {
    // Each call gets its own `Comparison`, so no path or visited pair carries over. The arguments
    // cannot be swapped: only the second graph may have larger prefix types.
    return Comparison(expected, plugin).run();
}

}  // namespace launcher_sim::layout
