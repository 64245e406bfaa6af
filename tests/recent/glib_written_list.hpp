// Lists of recently used files as GLib itself writes them, each file added as
// GTK's recent manager adds one, at a chosen time.
#pragma once

#include <glib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace trovex::recent {

struct Use {
    std::string path;
    std::int64_t seconds;  // since 1970
};

inline std::string glib_written_list(const std::vector<Use>& uses) {
    g_autoptr(GBookmarkFile) list = g_bookmark_file_new();
    for (const Use& use : uses) {
        g_autofree gchar* uri = g_filename_to_uri(use.path.c_str(), nullptr, nullptr);
        if (uri == nullptr) throw std::runtime_error("no address for " + use.path);
        g_bookmark_file_set_mime_type(list, uri, "application/octet-stream");
        g_bookmark_file_add_application(list, uri, "Test Viewer", "test-viewer %u");
        g_autoptr(GDateTime) time = g_date_time_new_from_unix_utc(use.seconds);
        g_bookmark_file_set_modified_date_time(list, uri, time);
    }
    gsize length = 0;
    g_autofree gchar* data = g_bookmark_file_to_data(list, &length, nullptr);
    return std::string(data, length);
}

}  // namespace trovex::recent
