// The desktop's MIME database, associations and application launching, through
// GIO: the only part of the program that calls it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "target.hpp"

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

// [main thread] Why the associations file at `path` cannot be read, or nothing
// when it can or when there is none.
std::optional<std::string> association_file_problem(const std::string& path);

// A desktop entry, as GIO read it.
struct Application {
    std::string id;
    std::string name;
    std::string desktop_file;
    std::string exec;  // the Exec value, its key-file escapes undone
    std::string icon;  // the Icon value, possibly empty
    bool in_terminal = false;
    std::shared_ptr<void> handle;  // GIO's own object for the entry, to launch it with
};

// [main thread] The application the associations choose for `type` (a MIME type
// or "x-scheme-handler/SCHEME"), falling back to its parent types.
std::optional<Application> default_application(const std::string& type);

// [main thread] Starts `application` with a local file (by its canonical path) or
// an address and returns without waiting for it: the application runs in a
// session of its own and is not a child of this process. Nothing when it was
// started, else GIO's reason.
std::optional<std::string> launch(const Application& application, const std::variant<LocalFile, Address>& target);

}  // namespace trovex::opener_utility
