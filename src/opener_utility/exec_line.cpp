#include "exec_line.hpp"

namespace trovex::opener_utility {
namespace {

// `value` as one word that the splitting below gives back unchanged.
std::string single_quoted(std::string_view value) {
    std::string out = "'";
    for (const char c : value) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool is_file_code(char code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }

// The Exec line with every field code replaced by its quoted value.
std::string filled_in(std::string_view exec, const ExecValues& values) {
    std::string out;
    bool file_code_seen = false;
    bool target_taken = false;
    for (std::size_t k = 0; k < exec.size(); ++k) {
        if (exec[k] != '%') {
            out += exec[k];
            continue;
        }
        if (++k == exec.size()) break;
        const char code = exec[k];
        if (is_file_code(code)) {
            file_code_seen = true;
            if (target_taken) continue;
            target_taken = true;
            const bool takes_address = code == 'u' || code == 'U';
            if (values.path) out += single_quoted(*values.path);
            else if (takes_address) out += single_quoted(values.uri);
        } else if (code == 'i') {
            if (!values.icon.empty()) out.append("--icon ").append(single_quoted(values.icon));
        } else if (code == 'c') {
            out += single_quoted(values.name);
        } else if (code == 'k') {
            out += single_quoted(values.desktop_file);
        } else if (code == '%') {
            out += '%';
        }
    }
    if (!file_code_seen && values.path) out.append(" ").append(single_quoted(*values.path));
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Splits `line` into words as a shell does, without any expansion: blanks
// separate words, '...' is literal, "..." lets a backslash escape $ ` " \ and a
// line feed, and a backslash outside quotes escapes the next character.
std::optional<std::vector<std::string>> split_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (is_blank(c)) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '\'') {
            const std::size_t end = line.find('\'', k + 1);
            if (end == std::string_view::npos) return std::nullopt;
            word.append(line.substr(k + 1, end - k - 1));
            k = end;
        } else if (c == '"') {
            for (++k;; ++k) {
                if (k == line.size()) return std::nullopt;
                if (line[k] == '"') break;
                if (line[k] == '\\' && k + 1 < line.size() &&
                    std::string_view("$`\"\\\n").find(line[k + 1]) != std::string_view::npos) {
                    if (line[++k] != '\n') word += line[k];
                } else {
                    word += line[k];
                }
            }
        } else if (c == '\\' && k + 1 < line.size()) {
            if (line[++k] != '\n') word += line[k];
        } else {
            word += c;
        }
    }
    if (in_word) words.push_back(std::move(word));
    return words;
}

}  // namespace

std::optional<std::vector<std::string>> expand_exec(std::string_view exec, const ExecValues& values) {
    return split_words(filled_in(exec, values));
}

}  // namespace trovex::opener_utility
