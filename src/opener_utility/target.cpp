/*
 * Sorts the target text into a local path, an address or a problem by string work alone, without
 * asking the file system. classify_target looks for a scheme first, sends file: texts on to
 * local_file_of_address, and takes a text without a scheme as a path. Problems come back as values
 * that carry their exit status. Paths are not normalized here, and whether the file exists is left
 * to the caller.
 */
#include "target.hpp"

#include "exit_status.hpp"

namespace trovex::opener_utility {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

TargetProblem malformed_file_address(std::string_view why) {
    return {USAGE_ERROR, "is not a valid file address (" + std::string(why) + ")"};
}

// The path of a file: address: file:///p, file://localhost/p or file:/p, with
// its %XX escapes decoded; a query or a fragment does not belong to the file.
Target local_file_of_address(std::string_view uri) {
    std::string_view rest = uri.substr(uri.find(':') + 1);
    // Cut before decoding, so that a bare ? or # ends the path while an escaped %3F or %23 stays
    // part of it.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string host = lower_case(rest.substr(0, slash));
        if (!host.empty() && host != "localhost")
            return TargetProblem{TARGET_MISSING, "names a file on another machine (" + host + ")"};
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!rest.starts_with('/')) return malformed_file_address("the path must be absolute");
    std::string path;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] != '%') {
            path += rest[k];
            continue;
        }
        // A digit beyond the end counts as -1, so a % cut short at the end is refused instead of
        // read past. For %2F, high is 2 and low is 15, which makes 47, a slash.
        const int high = k + 1 < rest.size() ? hex_value(rest[k + 1]) : -1;
        const int low = k + 2 < rest.size() ? hex_value(rest[k + 2]) : -1;
        if (high < 0 || low < 0) return malformed_file_address("a % must be followed by two hexadecimal digits");
        // A zero byte would end the path early wherever it is passed on as a C string.
        if (high == 0 && low == 0) return malformed_file_address("%00 names no file");
        path += static_cast<char>(high * 16 + low);
        k += 2;
    }
    return LocalFile{path};
}

// The scheme at the start of `text`, as written, or nothing.
std::optional<std::string_view> scheme_of(std::string_view text) {
    if (text.empty() || !is_letter(text[0])) return std::nullopt;
    for (std::size_t k = 1; k < text.size(); ++k) {
        const char c = text[k];
        if (c == ':') return text.substr(0, k);
        if (!is_letter(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Target classify_target(std::string_view text, const std::optional<std::string>& current_directory) {
    if (text.empty()) return TargetProblem{USAGE_ERROR, "the target is empty"};
    // The scheme goes before the path, so a file named notes:1 has to be given as ./notes:1, whose
    // first character is not a letter.
    if (const auto scheme = scheme_of(text)) {
        std::string lowered = lower_case(*scheme);
        if (lowered == "file") return local_file_of_address(text);
        return Address{std::string(text), std::move(lowered)};
    }
    if (text.starts_with('/')) return LocalFile{std::string(text)};
    if (!current_directory) return TargetProblem{TARGET_MISSING, "the current directory cannot be found"};
    std::string path = *current_directory;
    if (!path.ends_with('/')) path += '/';
    return LocalFile{path.append(text)};
}

}  // namespace trovex::opener_utility
