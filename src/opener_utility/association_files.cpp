/*
 * Builds the ordered list of paths where associations may be stored and lets GLib judge the
 * content of such a file. The environment is read in one function, which copies it into a struct;
 * the list is computed from that struct alone, without touching the file system, so a path in it
 * need not exist.
 */
#include "association_files.hpp"

#include <glib.h>

#include <cstdlib>

namespace trovex::opener_utility {
namespace {

// Empty parts are kept: "a::b" gives "a", "" and "b", and an empty list gives one empty part.
std::vector<std::string> split(std::string_view list, char separator) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t end = list.find(separator);
        parts.emplace_back(list.substr(0, end));
        // Must come before remove_prefix: npos + 1 wraps to 0, so the loop would take the same
        // last part forever.
        if (end == std::string_view::npos) return parts;
        list.remove_prefix(end + 1);
    }
}

// The name becomes part of a file name, so a "/" in it would lead to another directory. The GLib
// test does not depend on the locale.
bool is_desktop_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (c != '-' && c != '_' && !g_ascii_isalnum(c)) return false;
    return true;
}

std::vector<std::string> desktop_names(const std::optional<std::string>& current_desktop) {
    std::vector<std::string> names;
    if (!current_desktop) return names;
    for (std::string& name : split(*current_desktop, ':')) {
        // Drops only this name; "GNOME::a/b:KDE" still gives "gnome" and "kde", in that order.
        if (!is_desktop_name(name)) continue;
        for (char& c : name) c = g_ascii_tolower(c);
        names.push_back(std::move(name));
    }
    return names;
}

// Copies a null-terminated array that GLib keeps; a null array gives no strings.
std::vector<std::string> strings_of(const gchar* const* list) {
    std::vector<std::string> strings;
    for (; list != nullptr && *list != nullptr; ++list) strings.emplace_back(*list);
    return strings;
}

std::string applications_below(const std::string& directory) {
    g_autofree gchar* joined = g_build_filename(directory.c_str(), "applications", nullptr);
    return joined;
}

}  // namespace

BaseDirectories base_directories_of_this_process() {
    const char* current_desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return {g_get_user_config_dir(), strings_of(g_get_system_config_dirs()), g_get_user_data_dir(),
            strings_of(g_get_system_data_dirs()),
            current_desktop != nullptr ? std::optional<std::string>(current_desktop) : std::nullopt};
}

std::vector<std::string> association_files(const BaseDirectories& directories) {
    std::vector<std::string> places{directories.config_home};  // in order, each a directory holding the files
    places.insert(places.end(), directories.config_dirs.begin(), directories.config_dirs.end());
    places.push_back(applications_below(directories.data_home));
    for (const std::string& directory : directories.data_dirs) places.push_back(applications_below(directory));

    const std::vector<std::string> desktops = desktop_names(directories.current_desktop);
    std::vector<std::string> files;
    for (const std::string& place : places) {
        // Within one place the desktop's own files come before the plain one: for "ubuntu:GNOME",
        // ubuntu-mimeapps.list, gnome-mimeapps.list, then mimeapps.list.
        for (const std::string& desktop : desktops) files.push_back(place + "/" + desktop + "-mimeapps.list");
        files.push_back(place + "/mimeapps.list");
    }
    return files;
}

std::optional<std::string> association_content_problem(std::string_view content) {
    g_autoptr(GKeyFile) key_file = g_key_file_new();
    g_autoptr(GError) error = nullptr;
    // The length is passed along, so the content needs no terminating NUL.
    if (g_key_file_load_from_data(key_file, content.data(), content.size(), G_KEY_FILE_NONE, &error))
        return std::nullopt;
    return std::string(error != nullptr && error->message != nullptr ? error->message : "GLib gave no reason");
}

}  // namespace trovex::opener_utility
