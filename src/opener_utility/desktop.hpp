// The desktop's MIME database, associations and application launching, through
// GIO: the only part of the program that calls it.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace trovex::opener_utility {

// [main thread] Keeps GIO in this process off the session bus and away from GVFS,
// so that a missing or stalled bus can neither hold `trovex` up nor change what
// it does; the application still gets the user's own values. Comes before any
// other call here.
void keep_desktop_access_local();

// [main thread] `path` as GIO hands it to applications, "." and ".." resolved.
std::string canonical_path(const std::string& path);

// [main thread] The type of the file at `path`, from its name and, where the name
// says nothing or the file is not read, from its content, as the MIME database
// defines; a directory is inode/directory.
std::string content_type(const std::string& path);

// [main thread] The address GIO hands to applications for the local file at
// `path`.
std::string address_of_path(const std::string& path);

// [main thread] The local path that GIO finds for `uri`, or nothing when the
// address names no local file.
std::optional<std::string> path_of_address(const std::string& uri);

// A desktop entry, as GIO read it.
struct Application {
    std::string id;
    std::string name;  // as the desktop shows it, "Unnamed" without a Name
    std::string desktop_file;
    std::string exec;                             // the Exec value, its key-file escapes undone
    std::optional<std::string> name_value;        // the Name value, in the user's language
    std::optional<std::string> icon;              // the Icon value, in the user's language
    bool passes_addresses = false;                // X-GIO-NoFuse: %u takes a local file's address
    bool in_terminal = false;
    std::shared_ptr<void> handle;  // GIO's own object for the entry, to launch it with
};

// [main thread] The application the associations choose for `type` (a MIME type
// or "x-scheme-handler/SCHEME"), falling back to its parent types.
std::optional<Application> default_application(const std::string& type);

// [main thread] Starts `application` with `uri` (a local file by the address of
// its canonical path) and returns without waiting for it: the application runs
// in a session of its own and is not a child of this process. Nothing when it
// was started, else GIO's reason.
std::optional<std::string> launch(const Application& application, const std::string& uri);

}  // namespace trovex::opener_utility
