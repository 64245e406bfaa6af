// The desktop's list of recently used files (recently-used.xbel in the user's
// data directory), to which `trovex open` adds what it opened as GTK's recent
// manager adds what an application opens, so that file choosers, file managers
// and the plugin show it.
#pragma once

#include <string>

namespace trovex::opener_utility {

// One opening, as the list records it.
struct RecentUse {
    std::string uri;
    std::string mime_type;
    std::string application_name;  // the application that opened it
    std::string application_exec;  // its Exec line
};

// [main thread] Adds `use` to the list through GLib's GBookmarkFile, unless the
// desktop's privacy settings (org.gnome.desktop.privacy, where GSettings has
// it) ask for no record; nothing when done or not wanted, else the line for
// standard error that tells why the list was left as it was. Other `trovex`
// processes wait for each other's turn through a lock beside the list.
std::string record_recent_use(const RecentUse& use);

}  // namespace trovex::opener_utility
