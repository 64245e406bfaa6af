#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "desktop.hpp"

namespace trovex::opener_utility {
namespace {

struct ObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, ObjectRelease>;

struct TextRelease {
    void operator()(gchar* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<gchar, TextRelease>;

struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using OwnedError = std::unique_ptr<GError, ErrorRelease>;

std::string text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// A variable this process sets for itself, and what the user had.
struct OverriddenVariable {
    const char* name;
    const char* own_value;
    std::optional<std::string> user_value;
};

// The default VFS is then GIO's local one and needs no daemon; GDBus rejects the
// address at once, without a connection or an attempt to start a bus, so GIO
// starts every application itself (with this environment) and never by D-Bus
// activation, whose applications would get the bus's environment instead.
std::array<OverriddenVariable, 2> overridden_variables = {{
    {"GIO_USE_VFS", "local", std::nullopt},
    {"DBUS_SESSION_BUS_ADDRESS", "disabled:", std::nullopt},
}};

// [child process] Runs in the application's process before its program starts:
// a session of its own, so that no terminal hang-up that reaches `trovex` or the
// launcher reaches the application.
void start_own_session(gpointer) { setsid(); }

Owned<GFile> file_for_path(const std::string& path) { return Owned<GFile>(g_file_new_for_path(path.c_str())); }

// A value of the entry's main group in the user's language, as GIO reads its own.
std::optional<std::string> locale_string(GDesktopAppInfo* entry, const char* key) {
    const OwnedText value(g_desktop_app_info_get_locale_string(entry, key));
    return value ? std::optional<std::string>(value.get()) : std::nullopt;
}

}  // namespace

void keep_desktop_access_local() {
    for (OverriddenVariable& variable : overridden_variables) {
        if (const char* value = std::getenv(variable.name)) variable.user_value = value;
        g_setenv(variable.name, variable.own_value, TRUE);
    }
}

std::string canonical_path(const std::string& path) {
    const OwnedText canonical(g_file_get_path(file_for_path(path).get()));
    return canonical ? std::string(canonical.get()) : path;
}

std::string content_type(const std::string& path) {
    const Owned<GFileInfo> info(g_file_query_info(file_for_path(path).get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                  G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    const char* type = info ? g_file_info_get_content_type(info.get()) : nullptr;
    return type != nullptr ? type : "application/octet-stream";
}

std::string address_of_path(const std::string& path) {
    const OwnedText uri(g_file_get_uri(file_for_path(path).get()));
    return text_or_empty(uri.get());
}

std::optional<std::string> path_of_address(const std::string& uri) {
    const Owned<GFile> file(g_file_new_for_uri(uri.c_str()));
    const OwnedText path(g_file_get_path(file.get()));
    return path ? std::optional<std::string>(path.get()) : std::nullopt;
}

std::optional<Application> default_application(const std::string& type) {
    GAppInfo* found = g_app_info_get_default_for_type(type.c_str(), FALSE);
    if (found == nullptr) return std::nullopt;
    const std::shared_ptr<void> handle(found, ObjectRelease{});
    if (!G_IS_DESKTOP_APP_INFO(found)) return std::nullopt;
    GDesktopAppInfo* entry = G_DESKTOP_APP_INFO(found);
    Application application;
    application.id = text_or_empty(g_app_info_get_id(found));
    application.name = text_or_empty(g_app_info_get_name(found));
    application.desktop_file = text_or_empty(g_desktop_app_info_get_filename(entry));
    application.exec = text_or_empty(g_app_info_get_commandline(found));
    application.name_value = locale_string(entry, G_KEY_FILE_DESKTOP_KEY_NAME);
    application.icon = locale_string(entry, G_KEY_FILE_DESKTOP_KEY_ICON);
    application.passes_addresses = g_desktop_app_info_get_boolean(entry, "X-GIO-NoFuse") != FALSE;
    application.in_terminal = g_desktop_app_info_get_boolean(entry, G_KEY_FILE_DESKTOP_KEY_TERMINAL) != FALSE;
    application.handle = handle;
    return application;
}

std::optional<std::string> launch(const Application& application, const std::string& uri) {
    const Owned<GAppLaunchContext> context(g_app_launch_context_new());
    for (const OverriddenVariable& variable : overridden_variables) {
        if (variable.user_value) {
            g_app_launch_context_setenv(context.get(), variable.name, variable.user_value->c_str());
        } else {
            g_app_launch_context_unsetenv(context.get(), variable.name);
        }
    }
    std::string launched_uri = uri;
    GList uris{launched_uri.data(), nullptr, nullptr};
    GError* raw_error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib starts the application from an
    // intermediate process that ends at once: the application is never our
    // child, and nothing is left to reap.
    const gboolean started = g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(application.handle.get()), &uris, context.get(), G_SPAWN_SEARCH_PATH, start_own_session,
        nullptr, nullptr, nullptr, &raw_error);
    const OwnedError error(raw_error);
    if (started) return std::nullopt;
    return error ? text_or_empty(error->message) : std::string("GIO gave no reason");
}

}  // namespace trovex::opener_utility
