#include "exec_line.hpp"

#include <glib.h>

#include <array>

namespace trovex::opener_utility {
namespace {

std::string taken(gchar* text) {
    g_autofree gchar* owned = text;
    return owned != nullptr ? std::string(owned) : std::string();
}

std::string shell_quoted(const std::string& value) { return taken(g_shell_quote(value.c_str())); }

bool takes_target(char code) { return std::string_view("fFuUdDnN").find(code) != std::string_view::npos; }

// What a code that takes the target stands for, before quoting: nothing where
// GIO inserts nothing (a path code for an address without a path).
std::optional<std::string> target_value(char code, const ExecValues& values) {
    switch (code) {
        case 'u':
        case 'U': {
            const bool address_wanted = values.passes_addresses || values.uri.find('#') != std::string::npos;
            if (!address_wanted && values.path) return values.path;
            return values.uri;
        }
        case 'f':
        case 'F': return values.path;
        case 'd':
        case 'D':
            if (!values.path) return std::nullopt;
            return taken(g_path_get_dirname(values.path->c_str()));
        default:
            if (!values.path) return std::nullopt;
            return taken(g_path_get_basename(values.path->c_str()));
    }
}

// The icon name as GIO keeps it: desktop files often name a theme icon with the
// ending of one of its image files, which GIO drops.
std::string icon_name(const std::string& icon) {
    if (g_path_is_absolute(icon.c_str())) return icon;
    const std::size_t dot = icon.rfind('.');
    if (dot == std::string::npos) return icon;
    constexpr std::array<std::string_view, 3> image_endings = {".png", ".xpm", ".svg"};
    for (const std::string_view ending : image_endings)
        if (std::string_view(icon).substr(dot) == ending) return icon.substr(0, dot);
    return icon;
}

// The line with the value of the code `code` inserted; `target_taken` tells
// whether a code has taken the one target already.
void append_code(std::string& line, char code, const ExecValues& values, bool& target_taken) {
    if (takes_target(code)) {
        if (target_taken) return;
        target_taken = true;
        if (const auto value = target_value(code, values)) line += shell_quoted(*value);
    } else if (code == 'i') {
        if (values.icon) line.append("--icon ").append(shell_quoted(icon_name(*values.icon)));
    } else if (code == 'c') {
        if (values.name) line += shell_quoted(*values.name);
    } else if (code == 'k') {
        if (values.desktop_file) line += shell_quoted(*values.desktop_file);
    } else if (code == '%') {
        line += '%';
    }
}

std::string filled_in(std::string_view exec, const ExecValues& values) {
    std::string line;
    bool target_taken = false;
    for (std::size_t k = 0; k < exec.size(); ++k) {
        if (exec[k] == '%' && k + 1 < exec.size()) {
            append_code(line, exec[++k], values, target_taken);
        } else {
            line += exec[k];
        }
    }
    if (!target_taken) {
        line += ' ';
        append_code(line, 'f', values, target_taken);
    }
    return line;
}

}  // namespace

std::optional<std::vector<std::string>> expand_exec(std::string_view exec, const ExecValues& values) {
    // GIO reads the Exec value as a C string: it ends at a NUL.
    exec = exec.substr(0, exec.find('\0'));
    const std::string line = filled_in(exec, values);
    gint count = 0;
    g_auto(GStrv) words = nullptr;
    if (!g_shell_parse_argv(line.c_str(), &count, &words, nullptr)) return std::nullopt;
    return std::vector<std::string>(words, words + count);
}

}  // namespace trovex::opener_utility
