// Expanding variables and a leading tilde in the opener's argument. The scan is
// one pass from left to right; values and defaults are copied, never rescanned.
#include "selection/environment.hpp"
#include "common/character_properties.hpp"
#include "selection/selection.hpp"
#include "common/log_quoting.hpp"
#include "common/common.hpp"

namespace trovex {
namespace {

// A variable's usable value, or why there is none.
using LookupResult = std::variant<std::string_view, LookupCause>;

LookupResult look_up(std::string_view name) {
    // getenv cannot be asked for a name with a NUL byte, and no variable has an
    // empty name.
    if (name.empty() || name.find('\0') != std::string_view::npos) return LookupCause{};
    const std::optional<std::string_view> value = posix::environment_value(name);
    if (!value) return LookupCause{};
    if (!utf8::is_valid(*value)) return LookupCause{LookupCause::Kind::NotUtf8, std::string(*value)};
    return *value;
}

// The number of bytes at the start of `text` that form a variable name.
std::size_t name_length(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size()) {
        const utf8::Decoded decoded = utf8::decode_first(text.substr(length));
        if (!decoded.well_formed || !unicode::is_name_character(decoded.code_point)) break;
        length += decoded.length;
    }
    return length;
}

// A braced reference's name and, after the first ":-" that does not open it, its default.
struct BracedReference {
    std::string_view name;
    std::optional<std::string_view> fallback;
};

BracedReference split_braced(std::string_view braced) {
    const std::size_t separator = braced.find(":-");
    if (separator == std::string_view::npos || separator == 0) return {braced, std::nullopt};
    return {braced.substr(0, separator), braced.substr(separator + 2)};
}

// Phase 1: the input with its variable references replaced, or the lookup that
// stopped the scan. `input` contains at least one "$".
std::variant<std::string, ExpansionError> expand_variables(std::string_view input) {
    std::string expanded;
    expanded.reserve(input.size());
    std::string_view rest = input;
    for (std::size_t dollar = rest.find('$'); dollar != std::string_view::npos; dollar = rest.find('$')) {
        expanded.append(rest.substr(0, dollar));
        rest.remove_prefix(dollar + 1);
        if (rest.starts_with('{')) {
            const std::size_t closing = rest.find('}');
            if (closing == std::string_view::npos) {
                expanded.append("${");
                rest.remove_prefix(1);
                continue;
            }
            const BracedReference reference = split_braced(rest.substr(1, closing - 1));
            LookupResult looked_up = look_up(reference.name);
            if (const auto* value = std::get_if<std::string_view>(&looked_up)) {
                expanded.append(*value);
            } else if (reference.fallback) {
                expanded.append(*reference.fallback);
            } else {
                return ExpansionError{std::string(reference.name), std::move(std::get<LookupCause>(looked_up))};
            }
            rest.remove_prefix(closing + 1);
            continue;
        }
        if (const std::size_t length = name_length(rest); length > 0) {
            const std::string_view name = rest.substr(0, length);
            LookupResult looked_up = look_up(name);
            if (auto* cause = std::get_if<LookupCause>(&looked_up)) {
                return ExpansionError{std::string(name), std::move(*cause)};
            }
            expanded.append(std::get<std::string_view>(looked_up));
            rest.remove_prefix(length);
            continue;
        }
        // A "$" before anything else stands for itself; "$$" is one "$".
        expanded.push_back('$');
        if (rest.starts_with('$')) rest.remove_prefix(1);
    }
    expanded.append(rest);
    return expanded;
}

// Whether phase 2 replaces the tilde of `expanded`, the result of phase 1.
bool tilde_rule_applies(std::string_view input, std::string_view expanded) {
    return input.starts_with('~') && (expanded == "~" || expanded.starts_with("~/"));
}

}  // namespace

void ExpansionError::append_to(std::string& out) const {
    out.append("error looking key '");
    out.append(name);
    out.append("' up: ");
    switch (cause.kind) {
        case LookupCause::Kind::Unset:
            out.append("environment variable not found");
            break;
        case LookupCause::Kind::NotUtf8:
            out.append("environment variable was not valid unicode: ");
            QuotedLossy{cause.value}.append_to(out);
            break;
    }
}

ExpansionResult expand_argument(std::string_view input) {
    std::optional<std::string> expanded;
    if (input.find('$') != std::string_view::npos) {
        auto variables = expand_variables(input);
        if (auto* error = std::get_if<ExpansionError>(&variables)) return ExpansionResult(std::move(*error));
        expanded = std::move(std::get<std::string>(variables));
    }
    const std::string_view phase_one = expanded ? std::string_view(*expanded) : input;
    if (!tilde_rule_applies(input, phase_one)) {
        return expanded ? ExpansionResult(std::move(*expanded)) : ExpansionResult(input);
    }
    std::string result = expanded ? std::move(*expanded) : std::string(input);
    if (const std::optional<std::string> home = home_directory()) result.replace(0, 1, *home);
    return ExpansionResult(std::move(result));
}

}  // namespace trovex
