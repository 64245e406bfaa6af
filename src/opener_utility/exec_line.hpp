// The command a desktop entry's Exec line stands for, once its field codes are
// filled in: what `trovex query` shows as the command that `trovex open` runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::opener_utility {

// What the field codes of an Exec line are filled in with: the one target, and
// the entry's own values, each nothing when the entry lacks it.
struct ExecValues {
    std::string uri;                  // the target as GIO hands it over (a local file's file: address)
    std::optional<std::string> path;  // the local file that `uri` names; nothing for another address
    bool passes_addresses = false;    // X-GIO-NoFuse: %u and %U take `uri` even for a local file
    std::optional<std::string> name;  // %c: the Name, in the user's language
    std::optional<std::string> icon;  // %i: the Icon, in the user's language
    std::optional<std::string> desktop_file;  // %k: where the entry was read from
};

// The words of `exec` (the value of the Exec key, its key-file escapes already
// undone) as GIO's launch makes them. The first of %f %F %u %U %d %D %n %N takes
// the target and later ones take nothing: %f the local path, %u the path too
// (the address when `passes_addresses` or the address has a fragment, or when
// there is no path), %d the path's directory, %n its last component; a line
// with none of them gets " %f" appended. %i is "--icon" and the icon (a relative
// icon name without a .png, .xpm or .svg ending), %c the name, %k the desktop
// file, %% a percent sign, a "%" that ends the line stays, and any other code is
// dropped. Each value is inserted shell-quoted, then the line is split by
// GLib's g_shell_parse_argv, which ends a line at a "#" comment. Nothing when
// GLib cannot split it (a quote left open, no word at all).
std::optional<std::vector<std::string>> expand_exec(std::string_view exec, const ExecValues& values);

}  // namespace trovex::opener_utility
