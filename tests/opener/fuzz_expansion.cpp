// libFuzzer target: expansion, trimming and the quoted forms on arbitrary bytes.
// Besides the sanitizers' checks it traps when an invariant of the forms breaks.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "opener/opener.hpp"
#include "opener/opener_run.hpp"
#include "opener/quoted_forms.hpp"
#include "opener/trimming.hpp"
#include "logging/utf8.hpp"

namespace {

// Traps in every build, unlike assert, which NDEBUG removes.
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
        // Where char is signed, bytes from 0x80 up are negative and fail the first comparison;
        // where it is unsigned they fail the second.
        if (character < 0x20 || character > 0x7E) return false;
    }
    return true;
}

// Fixed values make an input expand alike in each run. They cover an empty value, one that is not
// UTF-8, one that itself looks expandable, and a name outside ASCII.
void set_environment() {
    setenv("HOME", "/home/fuzz", 1);
    setenv("A", "v", 1);
    setenv("EMPTY", "", 1);
    setenv("BAD", "f\xff", 1);
    setenv("DOLLARS", "$A ~ ${A}", 1);
    setenv("\xc3\xa9", "acute", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The initializer of a static runs once, on the first input.
    static const bool environment_set = (set_environment(), true);
    (void)environment_set;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const trovex::ExpansionResult expansion = trovex::expand_argument(input);
    if (expansion.succeeded()) {
        const bool untouched = input.find('$') == std::string_view::npos && !input.starts_with('~');
        // Text with nothing to expand must come back as the same memory, not as a copy. A tilde
        // counts only at the start.
        if (untouched) require(expansion.text().data() == input.data());
    } else {
        // An error may hold invalid UTF-8 only if the input did.
        require(trovex::utf8::is_valid(text_of(expansion.error())) || !trovex::utf8::is_valid(input));
    }

    const std::string_view trimmed = trovex::trim_white_space(input);
    // Trimming must return a slice of the input.
    require(trimmed.data() >= input.data() && trimmed.data() + trimmed.size() <= input.data() + input.size());

    const std::string quoted_text = text_of(trovex::QuotedText{input});
    // The two extra bytes are the quotes: three bytes of input give at least five.
    require(trovex::utf8::is_valid(quoted_text) && quoted_text.size() >= input.size() + 2);
    require(trovex::utf8::is_valid(text_of(trovex::QuotedLossy{input})));
    require(is_printable_ascii(text_of(trovex::QuotedBytes{input})));
    require(is_printable_ascii(text_of(trovex::CommandLine{trovex::opener_words(input)})));
    return 0;
}
