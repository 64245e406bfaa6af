// libFuzzer target: expansion, trimming and the log's forms on arbitrary bytes.
// Besides the sanitizers' checks it traps when an invariant of the forms breaks
// or when known variables and the tilde do not give their values.
#include <stdlib.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "selection/selection.hpp"
#include "selection/opener_run.hpp"
#include "common/log_quoting.hpp"
#include "selection/trimming.hpp"
#include "common/common.hpp"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

template <class Part>
std::string text_of(const Part& part) {
    std::string out;
    part.append_to(out);
    return out;
}

bool is_printable_ascii(std::string_view text) {
    for (const char character : text) {
        if (character < 0x20 || character > 0x7E) return false;
    }
    return true;
}

int hex_digit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The bytes that a quoted form stands for, read back escape by escape; traps on
// an escape that the form's own rules cannot have written. `upper_hex` says
// which case the \x escapes use; `characters` whether \0 and \u{...} occur.
std::string unquoted(std::string_view quoted, bool upper_hex, bool characters) {
    require(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"');
    std::string_view rest = quoted.substr(1, quoted.size() - 2);
    std::string bytes;
    while (!rest.empty()) {
        const char first = rest.front();
        rest.remove_prefix(1);
        if (first != '\\') {
            require(first != '"');
            bytes.push_back(first);
            continue;
        }
        require(!rest.empty());
        const char kind = rest.front();
        rest.remove_prefix(1);
        switch (kind) {
            case 't': bytes.push_back('\t'); break;
            case 'n': bytes.push_back('\n'); break;
            case 'r': bytes.push_back('\r'); break;
            case '\\': case '"': case '\'': bytes.push_back(kind); break;
            case '0': require(characters); bytes.push_back('\0'); break;
            case 'x': {
                require(rest.size() >= 2);
                const int high = hex_digit(rest[0]), low = hex_digit(rest[1]);
                require(high >= 0 && low >= 0);
                for (const char digit : rest.substr(0, 2)) {
                    require(std::isdigit(digit) != 0 || (std::isupper(digit) != 0) == upper_hex);
                }
                bytes.push_back(static_cast<char>(high * 16 + low));
                rest.remove_prefix(2);
                break;
            }
            case 'u': {
                require(characters && rest.starts_with('{'));
                const std::size_t closing = rest.find('}');
                require(closing != std::string_view::npos && closing >= 2 && rest[1] != '0');
                char32_t code_point = 0;
                for (const char digit : rest.substr(1, closing - 1)) {
                    require(hex_digit(digit) >= 0 && !std::isupper(digit));
                    code_point = code_point * 16 + static_cast<char32_t>(hex_digit(digit));
                    require(code_point <= 0x10FFFF);
                }
                require(code_point < 0xD800 || code_point > 0xDFFF);
                trovex::utf8::append_code_point(bytes, code_point);
                rest.remove_prefix(closing + 1);
                break;
            }
            default: require(false);
        }
    }
    return bytes;
}

// `text` with each "$" doubled, which expansion makes one "$" again.
std::string dollars_doubled(std::string_view text) {
    std::string doubled;
    for (const char character : text) {
        if (character == '$') doubled.push_back('$');
        doubled.push_back(character);
    }
    return doubled;
}

std::string expanded(std::string_view text) {
    const trovex::ExpansionResult expansion = trovex::expand_argument(text);
    require(expansion.succeeded());
    return std::string(expansion.text());
}

// In the known environment, "$A", "${A:-x}", "${UNSET:-...}" and "~" give their
// values, and `input` that follows them (its "$" doubled) or stands as the
// default stays exactly as it is.
void check_known_values(std::string_view input) {
    const std::string literal = dollars_doubled(input);
    require(expanded("$A/" + literal) == "v/" + std::string(input));
    require(expanded("${A:-x}" + literal) == "v" + std::string(input));
    require(expanded("${EMPTY}${TROVEX_FUZZ_UNSET:-x}" + literal) == "x" + std::string(input));
    require(expanded("~/" + literal) == "/home/fuzz/" + std::string(input));
    require(expanded("~") == "/home/fuzz");
    const std::string_view fallback = input.substr(0, input.find('}'));
    require(expanded("${TROVEX_FUZZ_UNSET:-" + std::string(fallback) + "}") == fallback);
}

void set_environment() {
    setenv("HOME", "/home/fuzz", 1);
    setenv("A", "v", 1);
    setenv("EMPTY", "", 1);
    setenv("BAD", "f\xff", 1);
    setenv("DOLLARS", "$A ~ ${A}", 1);
    setenv("\xc3\xa9", "acute", 1);
    unsetenv("TROVEX_FUZZ_UNSET");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool environment_set = (set_environment(), true);
    (void)environment_set;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const trovex::ExpansionResult expansion = trovex::expand_argument(input);
    if (expansion.succeeded()) {
        const bool untouched = input.find('$') == std::string_view::npos && !input.starts_with('~');
        if (untouched) require(expansion.text().data() == input.data());
    } else {
        require(trovex::utf8::is_valid(text_of(expansion.error())) || !trovex::utf8::is_valid(input));
        require(input.find(expansion.error().name) != std::string_view::npos);  // the name is taken from the input
    }

    check_known_values(input);

    const std::string_view trimmed = trovex::trim_white_space(input);
    require(trimmed.data() >= input.data() && trimmed.data() + trimmed.size() <= input.data() + input.size());

    const std::string quoted_text = text_of(trovex::QuotedText{input});
    require(trovex::utf8::is_valid(quoted_text) && quoted_text.size() >= input.size() + 2);
    const std::string quoted_lossy = text_of(trovex::QuotedLossy{input});
    require(trovex::utf8::is_valid(quoted_lossy));
    const std::string quoted_bytes = text_of(trovex::QuotedBytes{input});
    require(is_printable_ascii(quoted_bytes));
    // Every form can be read back to exactly the input.
    require(unquoted(quoted_text, true, true) == input);
    require(unquoted(quoted_lossy, true, true) == input);
    require(unquoted(quoted_bytes, false, false) == input);
    require(is_printable_ascii(text_of(trovex::CommandLine{trovex::opener_words(input)})));
    // The Argument line's form: UTF-8 without a control character, so that it
    // stays one line and sends the terminal nothing.
    const std::string controls_escaped = text_of(trovex::ControlsEscaped{input});
    require(trovex::utf8::is_valid(controls_escaped));
    for (std::string_view rest = controls_escaped; !rest.empty();) {
        const trovex::utf8::Decoded decoded = trovex::utf8::decode_first(rest);
        require(decoded.code_point >= 0x20 && (decoded.code_point < 0x7F || decoded.code_point >= 0xA0));
        rest.remove_prefix(decoded.length);
    }
    return 0;
}
