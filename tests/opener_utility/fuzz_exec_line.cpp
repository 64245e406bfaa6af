// libFuzzer target: an Exec line of any bytes, with any target and entry values,
// filled in and split. It must never crash, a line that splits must give words,
// and a line without field codes must stand for the same words as with " %f"
// appended, as GIO gives a line without any code the local file. Then the same
// texts as the words of a line of our own making, with one field code as a word
// of its own: that line, filled in and split, must give back each word and, where
// the code stood, the target as one word, whatever bytes it holds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec_line.hpp"

namespace {

using trovex::opener_utility::ExecValues;

// The next field of `input`, up to a NUL or the end.
std::string next_field(std::string_view& input) {
    const std::size_t end = input.find('\0');
    std::string field(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return field;
}

// `word` as one word of an Exec line: between single quotes, each single quote
// closed, escaped and opened again, each "%" doubled, which GIO makes one "%".
std::string exec_word(std::string_view word) {
    std::string quoted = "'";
    for (const char character : word) {
        if (character == '\'') {
            quoted += "'\\''";
        } else if (character == '%') {
            quoted += "%%";
        } else {
            quoted += character;
        }
    }
    return quoted + "'";
}

// The words of `text` between its spaces, empty ones left out.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        if (space != 0) words.emplace_back(text.substr(0, space));
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    return words;
}

// What the target code `code` stands for: %f and %F the local path, %u and %U
// the path unless the entry takes addresses or the address has a fragment.
std::optional<std::string> target_of(char code, const ExecValues& values) {
    const bool address_wanted = values.passes_addresses || values.uri.find('#') != std::string::npos;
    if ((code == 'u' || code == 'U') && (address_wanted || !values.path)) return values.uri;
    return values.path;
}

// The words of `exec` with the target code `code` as a word of its own after
// the first of them or after the last, filled in and split, must be those words
// with the target in the code's place.
void check_target_stays_one_word(std::string_view exec, char code, bool last, const ExecValues& values) {
    const std::vector<std::string> words = words_of(exec);
    const std::size_t position = last || words.empty() ? words.size() : 1;
    std::string line;
    std::vector<std::string> expected;
    for (std::size_t k = 0; k <= words.size(); ++k) {
        if (k == position) {
            line += std::string(" %") + code;
            if (const auto target = target_of(code, values)) expected.push_back(*target);
        }
        if (k == words.size()) break;
        line += " " + exec_word(words[k]);
        expected.push_back(words[k]);
    }
    const auto split = trovex::opener_utility::expand_exec(line, values);
    if (expected.empty() ? split.has_value() : split != expected) __builtin_trap();
}

}  // namespace

// The input: a byte of choices, then the Exec line, the address, the path, the
// icon and the name, separated by NULs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choices = data[0];
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string exec = next_field(input);
    ExecValues values;
    values.uri = next_field(input);
    std::string path = next_field(input);
    if ((choices & 1u) != 0) values.path = path;
    values.passes_addresses = (choices & 2u) != 0;
    std::string icon = next_field(input);
    if ((choices & 4u) != 0) values.icon = icon;
    if ((choices & 8u) != 0) values.name = next_field(input);
    if ((choices & 16u) != 0) values.desktop_file = "/usr/share/applications/entry.desktop";

    const auto words = trovex::opener_utility::expand_exec(exec, values);
    if (words && words->empty()) __builtin_trap();
    if (values.path && exec.find('%') == std::string::npos) {
        if (trovex::opener_utility::expand_exec(exec + " %f", values) != words) __builtin_trap();
    }

    constexpr char TARGET_CODES[] = {'f', 'F', 'u', 'U'};
    check_target_stays_one_word(exec, TARGET_CODES[(choices >> 5) & 3u], (choices & 128u) != 0, values);
    return 0;
}
