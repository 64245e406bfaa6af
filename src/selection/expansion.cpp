// Expanding variables and a leading tilde in the opener's argument. The scan is
// one pass from left to right; values and defaults are copied, never rescanned.
#include "common/character_properties.hpp"
#include "common/common.hpp"
#include "common/log_quoting.hpp"
#include "selection/environment.hpp"
#include "selection/selection.hpp"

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

// Finds the first "}" at or after a position that only ever moves forward,
// searching each part of the text at most once: a text of many "${" without a
// "}" is then read once, not once per "${".
class ClosingBraces {
public:
    explicit ClosingBraces(std::string_view text) : text_(text) {}

    std::size_t first_from(std::size_t position) {
        if (!searched_ || (found_ != std::string_view::npos && found_ < position)) {
            found_ = text_.find('}', position);
            searched_ = true;
        }
        return found_;
    }

private:
    std::string_view text_;
    std::size_t found_ = std::string_view::npos;
    bool searched_ = false;
};

// Phase 1: the input with its variable references replaced, or the lookup that
// stopped the scan. `input` contains at least one "$".
std::variant<std::string, ExpansionError> expand_variables(std::string_view input) {
    std::string expanded;
    expanded.reserve(input.size());
    ClosingBraces closing_braces(input);
    std::size_t position = 0;
    for (std::size_t dollar = input.find('$'); dollar != std::string_view::npos; dollar = input.find('$', position)) {
        expanded.append(input.substr(position, dollar - position));
        position = dollar + 1;
        if (input.substr(position).starts_with('{')) {
            const std::size_t closing = closing_braces.first_from(position + 1);
            if (closing == std::string_view::npos) {
                expanded.append("${");
                position += 1;
                continue;
            }
            const BracedReference reference = split_braced(input.substr(position + 1, closing - position - 1));
            LookupResult looked_up = look_up(reference.name);
            if (const auto* value = std::get_if<std::string_view>(&looked_up)) {
                expanded.append(*value);
            } else if (reference.fallback) {
                expanded.append(*reference.fallback);
            } else {
                return ExpansionError{std::string(reference.name), std::move(std::get<LookupCause>(looked_up))};
            }
            position = closing + 1;
            continue;
        }
        if (const std::size_t length = name_length(input.substr(position)); length > 0) {
            const std::string_view name = input.substr(position, length);
            LookupResult looked_up = look_up(name);
            if (auto* cause = std::get_if<LookupCause>(&looked_up)) {
                return ExpansionError{std::string(name), std::move(*cause)};
            }
            expanded.append(std::get<std::string_view>(looked_up));
            position += length;
            continue;
        }
        // A "$" before anything else stands for itself; "$$" is one "$".
        expanded.push_back('$');
        if (input.substr(position).starts_with('$')) position += 1;
    }
    expanded.append(input.substr(position));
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
