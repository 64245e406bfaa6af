/*
 * Reads a list of recent files through GLib functions that are looked up at run time instead of
 * being linked. The constructor fills the function pointers or leaves the reason in problem_;
 * list_path and local_files call through the pointers unchecked, so problem_ has to be looked at
 * first. local_files parses bytes that the caller has read and keeps the entries that name files
 * of this machine. system_glib_bookmarks shares one instance with the whole process.
 */
#include "recent/glib_bookmarks.hpp"

#include <dlfcn.h>

#include <memory>

namespace trovex::recent {
namespace {

constexpr char SYSTEM_GLIB[] = "libglib-2.0.so.0";

// A file: address names a file of this machine when it has no host or "localhost".
bool names_this_machine(const char* host) {
    return host == nullptr || *host == '\0' || std::string_view(host) == "localhost";
}

}  // namespace

GlibBookmarks::GlibBookmarks(const char* glib_library) {
    // Never closed: the functions are used for the rest of the process.
    void* library = dlopen(glib_library, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        problem_ = reason != nullptr ? reason : "GLib cannot be loaded";
        return;
    }
    bool complete = true;
    // The cast takes its type from the member, so a member's declared signature must match the C
    // function: nothing checks it. One missing name leaves `complete` false, whatever is found
    // after it.
    const auto take = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function != nullptr;
    };
    take(new_file_, "g_bookmark_file_new");
    take(free_file_, "g_bookmark_file_free");
    take(load_from_data_, "g_bookmark_file_load_from_data");
    take(get_uris_, "g_bookmark_file_get_uris");
    take(get_modified_, "g_bookmark_file_get_modified_date_time");  // GLib 2.66 and later
    take(to_unix_, "g_date_time_to_unix");
    take(get_microsecond_, "g_date_time_get_microsecond");
    take(filename_from_uri_, "g_filename_from_uri");
    take(user_data_dir_, "g_get_user_data_dir");
    take(free_strings_, "g_strfreev");
    take(free_, "g_free");
    take(free_error_, "g_error_free");
    if (!complete) problem_ = std::string(glib_library) + " lacks the GBookmarkFile functions of GLib 2.66";
}

std::string GlibBookmarks::list_path() const {
    std::string path = user_data_dir_();
    if (!path.ends_with('/')) path.push_back('/');
    return path.append(LIST_FILE_NAME);
}

std::variant<ParsedList, std::string> GlibBookmarks::local_files(std::string_view bytes) const {
    std::shared_ptr<BookmarkFile> file(new_file_(), free_file_);
    Error* error = nullptr;
    if (!load_from_data_(file.get(), bytes.data(), bytes.size(), &error)) {
        // What GLib kept of a list it refused is not the list.
        std::string reason = error != nullptr && error->message != nullptr ? error->message : "GLib refused it";
        // `reason` holds its own copy of the message by now; freed any earlier, the message would
        // be read after its memory is gone.
        if (error != nullptr) free_error_(error);
        return reason;
    }
    unsigned long count = 0;
    const std::unique_ptr<char*, void (*)(char**)> uris(get_uris_(file.get(), &count), free_strings_);
    std::vector<RecentFile> files;
    files.reserve(count);
    for (unsigned long k = 0; k < count; ++k) {
        const char* uri = uris.get()[k];
        if (std::string_view(uri).substr(0, 5) != "file:") continue;
        char* host = nullptr;
        char* path = filename_from_uri_(uri, &host, nullptr);
        const bool local = path != nullptr && names_this_machine(host);
        // The host is compared above, before it goes. Either string may be null here, which g_free
        // accepts, and both are freed on each way through the loop.
        free_(host);
        if (!local) {
            free_(path);
            continue;
        }
        RecentFile recent{path, 0};
        free_(path);
        // The date belongs to the bookmark file and is not freed here. Seconds and the
        // microseconds within the second are joined: 5 s and 250 µs give 5000250. An entry without
        // a date keeps 0.
        if (DateTime* modified = get_modified_(file.get(), uri, nullptr))
            recent.used_at = to_unix_(modified) * 1'000'000 + get_microsecond_(modified);
        files.push_back(std::move(recent));
    }
    // The parsed bookmark file is handed over with the entries instead of being freed on return.
    return ParsedList{std::move(files), std::move(file)};
}

// GLib is loaded at the first call; later calls, from whichever thread, get the same object.
const GlibBookmarks& system_glib_bookmarks() {
    // Never destroyed: the list's own thread may still read at the end of the process.
    static const GlibBookmarks* const glib = new GlibBookmarks(SYSTEM_GLIB);
    return *glib;
}

}  // namespace trovex::recent
