// A hermetic desktop for the opener utility's tests and benchmark: a directory
// tree with its own home, XDG base directories, desktop entries whose Exec is the
// recording application, the MIME cache that update-desktop-database keeps
// beside them, and the installed shared MIME-info database. Nothing of the
// machine's own applications or associations is seen through it.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::desktop_fixture {

// Where a desktop entry is installed.
enum class Place {
    DataHome,  // $XDG_DATA_HOME/applications, the user's own
    DataDirs,  // the one directory of $XDG_DATA_DIRS, the system's
};

class DesktopFixture {
public:
    // Makes the tree in a new temporary directory. Throws when it cannot, or when
    // the shared MIME-info database is not installed.
    DesktopFixture();
    ~DesktopFixture();
    DesktopFixture(const DesktopFixture&) = delete;
    DesktopFixture& operator=(const DesktopFixture&) = delete;

    const std::string& root() const { return root_; }
    std::string home() const { return root_ + "/home"; }
    std::string config_home() const { return home() + "/.config"; }
    std::string data_home() const { return home() + "/.local/share"; }
    std::string data_dir() const { return root_ + "/system/share"; }
    std::string config_dir() const { return root_ + "/system/xdg"; }
    std::string program_dir() const { return root_ + "/bin"; }  // the whole PATH

    // An entry `id` with the name `name`, whose Exec runs the recording
    // application with `label` and then `field_codes`, for `mime_types` (each
    // followed by ";"), with `extra_lines` appended.
    void add_recording_entry(Place place, std::string_view id, std::string_view name, std::string_view label,
                             std::string_view field_codes, std::string_view mime_types,
                             std::string_view extra_lines = {}) const;

    // An entry `id` with the whole text `contents`.
    void add_entry(Place place, std::string_view id, std::string_view contents) const;

    // Writes `contents` to `relative` below the root, making its directories.
    void write_file(std::string_view relative, std::string_view contents) const;

    // Runs update-desktop-database on both applications directories, as the
    // packaging of installed entries does. Throws when it fails.
    void refresh_caches() const;

    // The environment of a run on this desktop, records going to `record_dir`:
    // HOME, the XDG variables, PATH, a UTF-8 locale and TROVEX_RECORD_DIR.
    std::vector<std::string> environment(const std::string& record_dir) const;

private:
    std::string applications_dir(Place place) const;

    std::string root_;
};

// The recording application's path.
std::string recording_application();

// What one start of the recording application recorded.
struct Record {
    long long started_nanoseconds = 0;  // CLOCK_MONOTONIC
    long pid = 0;
    long parent = 0;
    long session = 0;
    bool ignores_sigpipe = false;
    std::map<std::string, std::string> environment;
    std::vector<std::string> arguments;  // the label first
};

// The records in `record_dir`, in no particular order.
std::vector<Record> read_records(const std::string& record_dir);

// The first record in `record_dir`, once there is one, or nothing after `timeout`.
std::optional<Record> wait_for_record(const std::string& record_dir, std::chrono::milliseconds timeout);

}  // namespace trovex::desktop_fixture
