// What `trovex query` prints: one "key: value" line each for what open would do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex::opener_utility {

// The lines for the target as understood (a local file's canonical path, or the
// address) and the type found for it ("x-scheme-handler/SCHEME" for an address).
std::string target_report(std::string_view target, std::string_view type);

// The chosen desktop entry.
struct ApplicationReport {
    std::string id;            // e.g. "org.example.Viewer.desktop"
    std::string name;          // its Name, as the desktop shows it
    std::string desktop_file;  // where it was read from
    std::vector<std::string> command;  // the words open would run; empty when the Exec line cannot be split
    bool in_terminal;          // the entry asks for a terminal, which GIO looks for at start
};

// The lines for the chosen desktop entry and the command it would run.
std::string application_report(const ApplicationReport& application);

}  // namespace trovex::opener_utility
