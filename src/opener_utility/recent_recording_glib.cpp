#include <gio/gio.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <variant>

#include "common/common.hpp"
#include "common/file_opening.hpp"
#include "common/file_reading.hpp"
#include "failure.hpp"
#include "recent_recording.hpp"

namespace trovex::opener_utility {
namespace {

constexpr char LIST_NAME[] = "recently-used.xbel";
// Far above a list of years of use, low enough that no file can exhaust memory.
constexpr std::size_t LIST_SIZE_LIMIT = 16 * 1024 * 1024;
// Another trovex holds the lock for a few milliseconds; a longer wait means it is stuck.
constexpr std::chrono::milliseconds LOCK_WAIT_LIMIT{1000};

// What the desktop's privacy settings ask of the list.
struct Privacy {
    bool remember = true;
    int max_age_days = -1;  // 0: remember nothing; -1: keep for ever
};

// The settings where GSettings has the schema; GTK's defaults otherwise.
Privacy desktop_privacy() {
    Privacy privacy;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return privacy;
    g_autoptr(GSettingsSchema) schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.privacy", TRUE);
    if (schema == nullptr) return privacy;
    g_autoptr(GSettings) settings = g_settings_new_full(schema, nullptr, nullptr);
    if (g_settings_schema_has_key(schema, "remember-recent-files"))
        privacy.remember = g_settings_get_boolean(settings, "remember-recent-files") != FALSE;
    if (g_settings_schema_has_key(schema, "recent-files-max-age"))
        privacy.max_age_days = g_settings_get_int(settings, "recent-files-max-age");
    return privacy;
}

// The lock file beside the list, locked for this process until it is closed, or why not.
std::variant<FileDescriptor, std::string> lock_beside(const std::string& list_path) {
    auto opened = open_regular_file(list_path + ".lock", O_RDWR | O_CREAT, 0600);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) return "its lock: " + failure->text();
    FileDescriptor lock = std::move(std::get<FileDescriptor>(opened));
    const auto give_up = std::chrono::steady_clock::now() + LOCK_WAIT_LIMIT;
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return "its lock: " + system_error_text(errno);
        if (std::chrono::steady_clock::now() >= give_up)
            return "another trovex has held its lock for more than " + std::to_string(LOCK_WAIT_LIMIT.count()) + " ms";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return lock;
}

// Leaves out what is older than `days`, as GTK does with the same setting.
void forget_older_than(GBookmarkFile* list, int days) {
    g_autoptr(GDateTime) now = g_date_time_new_now_utc();
    gsize count = 0;
    g_auto(GStrv) uris = g_bookmark_file_get_uris(list, &count);
    for (gsize k = 0; k < count; ++k) {
        GDateTime* modified = g_bookmark_file_get_modified_date_time(list, uris[k], nullptr);
        if (modified != nullptr && g_date_time_difference(now, modified) > days * G_TIME_SPAN_DAY)
            g_bookmark_file_remove_item(list, uris[k], nullptr);
    }
}

// Reads the list at `path` into `list`; its permissions are then kept. Why it
// cannot be read, or nothing.
std::optional<std::string> read_list(const std::string& path, GBookmarkFile* list, mode_t& mode) {
    auto read = read_regular_file_within(path, LIST_SIZE_LIMIT);
    if (auto* unreadable = std::get_if<UnreadableFile>(&read)) return std::move(unreadable->reason);
    const auto* content = std::get_if<FileContent>(&read);
    // A list emptied by hand is an empty list, not a damaged one.
    if (content == nullptr || content->bytes.empty()) return std::nullopt;
    g_autoptr(GError) error = nullptr;
    if (!g_bookmark_file_load_from_data(list, content->bytes.data(), content->bytes.size(), &error))
        return std::string(error->message);
    mode = content->status.st_mode & 0777;
    return std::nullopt;
}

}  // namespace

std::string record_recent_use(const RecentUse& use) {
    const Privacy privacy = desktop_privacy();
    if (!privacy.remember || privacy.max_age_days == 0) return {};
    const std::string directory = g_get_user_data_dir();
    const std::string path = directory + "/" + LIST_NAME;
    if (g_mkdir_with_parents(directory.c_str(), 0700) != 0) return recent_list_line(path, system_error_text(errno));
    auto lock = lock_beside(path);
    if (const auto* problem = std::get_if<std::string>(&lock)) return recent_list_line(path, *problem);

    g_autoptr(GBookmarkFile) list = g_bookmark_file_new();
    mode_t mode = 0600;
    if (const auto problem = read_list(path, list, mode)) return recent_list_line(path, *problem);
    g_bookmark_file_set_mime_type(list, use.uri.c_str(), use.mime_type.c_str());
    // Raises the application's count and stamps the item and the application with now.
    g_bookmark_file_add_application(list, use.uri.c_str(), use.application_name.c_str(), use.application_exec.c_str());
    if (privacy.max_age_days > 0) forget_older_than(list, privacy.max_age_days);

    gsize length = 0;
    g_autoptr(GError) error = nullptr;
    g_autofree gchar* data = g_bookmark_file_to_data(list, &length, &error);
    // GLib writes a file beside the list and renames it over the list.
    if (data == nullptr ||
        !g_file_set_contents_full(path.c_str(), data, static_cast<gssize>(length), G_FILE_SET_CONTENTS_CONSISTENT,
                                  static_cast<int>(mode), &error))
        return recent_list_line(path, error != nullptr ? error->message : "GLib gave no reason");
    return {};
}

}  // namespace trovex::opener_utility
