/*
 * Surveys plugin directories and turns the findings into text for the user.
 * survey_plugin_directory gathers the library names and headers of one directory;
 * plugin_library_report takes the surveys in search order, writes a line for each library or for a
 * directory without one, and closes with advice on the plugins list. That advice rests on
 * first_library_of_each_interface, which also notices when an earlier directory holds a file of
 * the same name. Both functions rely on the order of the vector they are given.
 */
#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include "common/common.hpp"
#include "plugin_libraries.hpp"
#include "shown_path.hpp"
#include "common/terminal_quoting.hpp"

namespace trovex::check_config {
namespace {

constexpr std::string_view INTERFACE_25_LIBRARY = "libtrovex.so";
constexpr std::string_view INTERFACE_0_1_LIBRARY = "libtrovex-0.1.so";
constexpr std::string_view PLUGINS_LIST = "the `plugins` list of anyrun's configuration file";

std::string interface_description(const PluginLibrary& library, const VersionText& version) {
    switch (launcher_interface(version.text)) {
        case LauncherInterface::generation_25:
            return "launcher interface 25, for anyrun 25.8 and later; anyrun before 25.8 refuses it and does not "
                   "start (it takes libtrovex-0.1.so)";
        case LauncherInterface::generation_0_1:
            // Before there were two libraries, libtrovex.so spoke interface 0.1.
            if (library.file_name == INTERFACE_25_LIBRARY)
                return "launcher interface 0.1, for anyrun before 25.8; today's anyrun refuses it without saying "
                       "why: it is an older trovex's library, replace it with libtrovex.so of a current build";
            return "launcher interface 0.1, for anyrun before 25.8; today's anyrun refuses it without saying why, "
                   "install libtrovex.so instead";
        case LauncherInterface::unknown: break;
    }
    // The version text comes from the library file and may hold any bytes, so it is quoted before
    // it reaches the terminal.
    return "unknown launcher interface " + quoted_in_notation(version.text) + ", which no anyrun that trovex "
           "knows loads";
}

std::string library_line(const std::string& path, const PluginLibrary& library) {
    std::string line = shown_path(path) + ": ";
    if (const auto* version = std::get_if<VersionText>(&library.header))
        line += interface_description(library, *version);
    else if (const auto* not_loaded = std::get_if<NotLoaded>(&library.header))
        line.append("cannot be loaded: ").append(not_loaded->reason);
    else if (const auto* no_header = std::get_if<NoHeader>(&library.header))
        line.append("not an anyrun plugin, it has no loader header: ").append(no_header->reason);
    else
        line.append("its loader header cannot be read: ").append(std::get<UnreadableHeader>(library.header).reason);
    return line + "\n";
}

// Covers both ways to have no libraries: an int in `contents` is a listing error, an empty vector
// a directory that was listed and held none. A directory that does not exist is worded as nothing
// found, and other errors as a failure to list.
std::string empty_directory_line(const PluginDirectory& directory) {
    const auto* error_number = std::get_if<int>(&directory.contents);
    const std::string none_found = "no trovex plugin library found in " + shown_path(directory.path);
    if (error_number == nullptr) return none_found + "\n";
    if (*error_number == ENOENT) return none_found + " (no such directory)\n";
    std::string line = "cannot list " + shown_path(directory.path) + ": ";
    SystemErrorText{*error_number}.append_to(line);
    return line + "\n";
}

// What the `plugins` list must name so that the launcher finds one library:
// its file name, unless a directory searched before holds a file of that name,
// which the launcher would take instead.
struct PluginsEntry {
    std::string path;
    std::string file_name;
    // The path of the earlier file with the same name; empty when the bare file name is enough.
    std::optional<std::string> taken_instead;
};

struct PluginsEntries {
    std::optional<PluginsEntry> interface_25;
    std::optional<PluginsEntry> interface_0_1;
};

// Where the first library of the interface `header` declares goes, or null
// when it declares neither.
std::optional<PluginsEntry>* entry_for_interface(PluginsEntries& entries, const HeaderReading& header) {
    // A library whose version text could not be read declares no interface, so it never becomes an
    // entry.
    const auto* version = std::get_if<VersionText>(&header);
    if (version == nullptr) return nullptr;
    switch (launcher_interface(version->text)) {
        case LauncherInterface::generation_25: return &entries.interface_25;
        case LauncherInterface::generation_0_1: return &entries.interface_0_1;
        case LauncherInterface::unknown: break;
    }
    return nullptr;
}

// The first library of each interface in the launcher's search order.
PluginsEntries first_library_of_each_interface(const std::vector<PluginDirectory>& directories) {
    PluginsEntries entries;
    // Maps a file name to its path in the first directory that holds it, which is where a search
    // by bare name ends.
    std::map<std::string, std::string> first_path_of_name;
    for (const PluginDirectory& directory : directories) {
        const auto* libraries = std::get_if<std::vector<PluginLibrary>>(&directory.contents);
        if (libraries == nullptr) continue;
        for (const PluginLibrary& library : *libraries) {
            std::optional<PluginsEntry>* entry = entry_for_interface(entries, library.header);
            // An entry once filled stays, so the earliest directory wins. Within one directory the
            // sorted names decide.
            if (entry == nullptr || entry->has_value()) continue;
            const auto earlier = first_path_of_name.find(library.file_name);
            *entry = PluginsEntry{join_path(directory.path, library.file_name), library.file_name, std::nullopt};
            // If /a/libtrovex.so speaks 0.1 and /b/libtrovex.so speaks 25, the entry for 25 is
            // /b/libtrovex.so with /a/libtrovex.so taken instead, and names_line then asks for the
            // full path.
            if (earlier != first_path_of_name.end()) (*entry)->taken_instead = earlier->second;
        }
        // Names are recorded after the directory's own entries are made, so that `earlier` refers
        // to a previous directory and not to the library itself. Libraries with unreadable headers
        // are recorded too, because a search by name would stop at them as well. emplace leaves a
        // name that is already present unchanged.
        for (const PluginLibrary& library : *libraries)
            first_path_of_name.emplace(library.file_name, join_path(directory.path, library.file_name));
    }
    return entries;
}

// Asks for the bare file name when the search reaches the right file, and for the full path when
// another file of that name comes first.
std::string names_line(std::string_view launcher, const PluginsEntry& entry) {
    std::string line = "For " + std::string(launcher) + ", " + std::string(PLUGINS_LIST) + " must name ";
    if (entry.taken_instead)
        line += quoted_in_notation(entry.path) + ", by its full path: " + quoted_in_notation(entry.file_name) +
                " alone is " + quoted_in_notation(*entry.taken_instead);
    else
        line += quoted_in_notation(entry.file_name) + " (" + quoted_in_notation(entry.path) + ")";
    return line + ".\n";
}

// Without any usable library a single line covers both launchers. Otherwise the newer launcher
// gets a line either way, while the older one is mentioned just when a library for it was found.
std::string plugins_list_lines(const PluginsEntries& entries) {
    if (!entries.interface_25 && !entries.interface_0_1)
        return "No library for either launcher was found: install " + std::string(INTERFACE_25_LIBRARY) +
               " (anyrun 25.8 and later) or " + std::string(INTERFACE_0_1_LIBRARY) +
               " (anyrun before 25.8) in one of these directories and name it in " + std::string(PLUGINS_LIST) +
               ".\n";
    std::string lines;
    if (entries.interface_25)
        lines += names_line("anyrun 25.8 and later", *entries.interface_25);
    else
        lines += "For anyrun 25.8 and later, no library was found: install " + std::string(INTERFACE_25_LIBRARY) +
                 " in one of these directories and name it in " + std::string(PLUGINS_LIST) + ".\n";
    if (entries.interface_0_1) lines += names_line("anyrun before 25.8", *entries.interface_0_1);
    return lines;
}

}  // namespace

PluginDirectory survey_plugin_directory(const std::string& path) {
    auto entries = directory_entries(path);
    // The listing error is kept as a number, so that empty_directory_line can tell ENOENT from the
    // rest.
    if (const auto* error_number = std::get_if<int>(&entries)) return {path, *error_number};
    std::vector<std::string>& names = std::get<std::vector<std::string>>(entries);
    std::erase_if(names, [](const std::string& name) { return !is_trovex_library_name(name); });
    // A directory is listed in no particular order; sorting makes the report repeatable and
    // settles which library comes first, with libtrovex-0.1.so ahead of libtrovex.so.
    std::sort(names.begin(), names.end());
    std::vector<PluginLibrary> libraries;
    for (std::string& name : names) {
        // Read before the next line moves `name` away, since the path is built from it.
        HeaderReading header = read_header_version(join_path(path, name));
        libraries.push_back({std::move(name), std::move(header)});
    }
    return {path, std::move(libraries)};
}

std::string plugin_library_report(const std::vector<PluginDirectory>& directories) {
    std::string report = "Plugin libraries in anyrun's plugin directories, in the order anyrun searches them:\n";
    for (const PluginDirectory& directory : directories) {
        const auto* libraries = std::get_if<std::vector<PluginLibrary>>(&directory.contents);
        // The pointer is null for a directory that could not be listed; it must be tested before
        // the vector is looked at.
        if (libraries == nullptr || libraries->empty()) {
            report += empty_directory_line(directory);
            continue;
        }
        for (const PluginLibrary& library : *libraries)
            report += library_line(join_path(directory.path, library.file_name), library);
    }
    return report + plugins_list_lines(first_library_of_each_interface(directories));
}

}  // namespace trovex::check_config
