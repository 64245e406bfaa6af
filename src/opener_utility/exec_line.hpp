// The command a desktop entry's Exec line stands for, once its field codes are
// filled in: what `trovex query` shows as the command that `trovex open` runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::opener_utility {

// What the field codes of an Exec line are filled in with.
struct ExecValues {
    std::optional<std::string> path;  // the local file; nothing for an address
    std::string uri;                  // the address, when there is no local file
    std::string name;                 // %c: the entry's name
    std::string icon;                 // %i: the entry's Icon, possibly empty
    std::string desktop_file;         // %k: where the entry was read from
};

// The words of `exec` (the value of the Exec key, its key-file escapes already
// undone) with the field codes filled in as GIO fills them: the first of %f, %F,
// %u, %U takes the target (a local file as its path, also for %u and %U; an
// address only for %u and %U) and later ones take nothing; a line without any
// of them gets the local file appended; %i is "--icon" and the icon, %c the
// name, %k the desktop file, %% a percent sign; other codes are dropped. The line
// is then split into words as a shell splits it, without expansions. Nothing
// when a quote is not closed.
std::optional<std::vector<std::string>> expand_exec(std::string_view exec, const ExecValues& values);

}  // namespace trovex::opener_utility
