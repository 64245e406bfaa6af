#include "association_files.hpp"

#include <string_view>

namespace trovex::opener_utility {
namespace {

std::vector<std::string> split(std::string_view list, char separator) {
    std::vector<std::string> parts;
    while (true) {
        const std::size_t end = list.find(separator);
        parts.emplace_back(list.substr(0, end));
        if (end == std::string_view::npos) return parts;
        list.remove_prefix(end + 1);
    }
}

std::string value_or(const std::optional<std::string>& value, const std::string& fallback) {
    return value && !value->empty() ? *value : fallback;
}

// The absolute directories of a colon-separated list.
std::vector<std::string> absolute_directories(const std::string& list) {
    std::vector<std::string> directories;
    for (std::string& directory : split(list, ':'))
        if (directory.starts_with('/')) directories.push_back(std::move(directory));
    return directories;
}

std::vector<std::string> desktop_names(const std::optional<std::string>& current_desktop) {
    std::vector<std::string> names;
    if (!current_desktop) return names;
    for (std::string& name : split(*current_desktop, ':')) {
        if (name.empty()) continue;
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

std::vector<std::string> association_files(const BaseDirectories& directories) {
    const std::string home = value_or(directories.home, "");
    const auto under_home = [&](const char* relative) { return home.empty() ? std::string() : home + relative; };

    std::vector<std::string> places;  // in order, each a directory holding the files
    const std::string config_home = value_or(directories.config_home, under_home("/.config"));
    if (config_home.starts_with('/')) places.push_back(config_home);
    for (std::string& directory : absolute_directories(value_or(directories.config_dirs, "/etc/xdg")))
        places.push_back(std::move(directory));
    const std::string data_home = value_or(directories.data_home, under_home("/.local/share"));
    if (data_home.starts_with('/')) places.push_back(data_home + "/applications");
    for (const std::string& directory :
         absolute_directories(value_or(directories.data_dirs, "/usr/local/share:/usr/share")))
        places.push_back(directory + "/applications");

    const std::vector<std::string> desktops = desktop_names(directories.current_desktop);
    std::vector<std::string> files;
    for (const std::string& place : places) {
        for (const std::string& desktop : desktops) files.push_back(place + "/" + desktop + "-mimeapps.list");
        files.push_back(place + "/mimeapps.list");
    }
    return files;
}

}  // namespace trovex::opener_utility
