// GLib's own reading of the desktop bookmark format (GBookmarkFile), which GTK
// writes the list with. GLib is loaded when asked for, never linked, so that a
// library that links nothing beyond the C++ runtime can use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "recent/recent_list.hpp"

namespace trovex::recent {

class GlibBookmarks {
public:
    // [initialisation thread] Loads `glib_library` and the functions it needs.
    explicit GlibBookmarks(const char* glib_library);
    GlibBookmarks(const GlibBookmarks&) = delete;
    GlibBookmarks& operator=(const GlibBookmarks&) = delete;

    // Why GLib cannot be used, or nothing when it can.
    const std::optional<std::string>& problem() const { return problem_; }

    // The two below only when there is no problem.

    // [any thread] Where the desktop keeps the list: the user's data directory
    // as GLib finds it ($XDG_DATA_HOME, else ~/.local/share).
    std::string list_path() const;

    // [any thread] The local files that the list `bytes` names (file: addresses
    // of this machine), or GLib's reason for refusing the list as a whole.
    std::variant<ParsedList, std::string> local_files(std::string_view bytes) const;

    // GLib's own types, only ever handled by pointer.
    struct BookmarkFile;
    struct DateTime;
    struct Error {
        unsigned domain;
        int code;
        char* message;
    };

private:
    BookmarkFile* (*new_file_)() = nullptr;
    void (*free_file_)(BookmarkFile*) = nullptr;
    int (*load_from_data_)(BookmarkFile*, const char*, unsigned long, Error**) = nullptr;
    char** (*get_uris_)(BookmarkFile*, unsigned long*) = nullptr;
    DateTime* (*get_modified_)(BookmarkFile*, const char*, Error**) = nullptr;
    std::int64_t (*to_unix_)(DateTime*) = nullptr;
    int (*get_microsecond_)(DateTime*) = nullptr;
    char* (*filename_from_uri_)(const char*, char**, Error**) = nullptr;
    const char* (*user_data_dir_)() = nullptr;
    void (*free_strings_)(char**) = nullptr;
    void (*free_)(void*) = nullptr;
    void (*free_error_)(Error*) = nullptr;
    std::optional<std::string> problem_;
};

// The GLib of the system, loaded on the first call and kept for the process.
const GlibBookmarks& system_glib_bookmarks();

}  // namespace trovex::recent
