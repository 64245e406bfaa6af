/*
 * Builds a throwaway desktop under a fresh temporary directory and removes it again on
 * destruction. Entries are added as plain files; refresh_caches then indexes them, so it has to
 * run after the last entry is added for the cache to know them all. A program sees this desktop
 * when it is started with the strings from environment(), which point its lookups into the tree.
 */
#include "desktop_fixture.hpp"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace trovex::desktop_fixture {
namespace {

namespace fs = std::filesystem;

// Debian's shared-mime-info puts its compiled database here.
constexpr const char* INSTALLED_MIME_DATABASE = "/usr/share/mime";

void write_text(const fs::path& path, std::string_view contents) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void run_and_wait(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    // posix_spawn wants pointers to non-const characters; these point into `words`, which outlives
    // the call.
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn does not search PATH, so the first word must be a path to the program. It
    // returns an error number instead of setting errno.
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot run " + words[0]);
    int status = 0;
    // A child ended by a signal counts as failed, just like one with a non-zero exit status.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(words[0] + " failed");
}

}  // namespace

DesktopFixture::DesktopFixture() {
    // Tested before the directory is made, so that a missing database leaves nothing behind.
    if (!fs::exists(fs::path(INSTALLED_MIME_DATABASE) / "mime.cache"))
        throw std::runtime_error("no shared MIME-info database in " + std::string(INSTALLED_MIME_DATABASE) +
                                 " (Debian package shared-mime-info)");
    std::string pattern = (fs::temp_directory_path() / "trovex-desktop-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const std::string& directory : {config_home(), data_home() + "/applications", data_dir() + "/applications",
                                         config_dir(), program_dir()})
        fs::create_directories(directory);
    // Only the MIME database of the system, not its applications.
    fs::create_directory_symlink(INSTALLED_MIME_DATABASE, data_dir() + "/mime");
}

DesktopFixture::~DesktopFixture() {
    std::error_code ignored;
    // remove_all deletes the mime link itself and does not follow it, so the installed database
    // stays. The error code keeps the destructor from throwing.
    fs::remove_all(root_, ignored);
}

std::string DesktopFixture::applications_dir(Place place) const {
    return (place == Place::DataHome ? data_home() : data_dir()) + "/applications";
}

void DesktopFixture::add_recording_entry(Place place, std::string_view id, std::string_view name,
                                         std::string_view label, std::string_view field_codes,
                                         std::string_view mime_types, std::string_view extra_lines) const {
    std::string contents = "[Desktop Entry]\nType=Application\nName=";
    // With label "viewer" and field codes "%f" the line becomes Exec=, the application's path,
    // then " viewer %f". The label comes first so that a record shows which entry ran.
    contents.append(name).append("\nExec=").append(recording_application()).append(" ").append(label);
    if (!field_codes.empty()) contents.append(" ").append(field_codes);
    contents.append("\nMimeType=").append(mime_types).append("\n").append(extra_lines);
    add_entry(place, id, contents);
}

void DesktopFixture::add_entry(Place place, std::string_view id, std::string_view contents) const {
    // The id is used as the file name just as given, so it must carry its own suffix. An existing
    // entry of that name is replaced.
    write_text(fs::path(applications_dir(place)) / id, contents);
}

void DesktopFixture::write_file(std::string_view relative, std::string_view contents) const {
    // The path must not start with a slash, since joining an absolute path would drop the root.
    write_text(fs::path(root_) / relative, contents);
}

void DesktopFixture::refresh_caches() const {
    for (const Place place : {Place::DataHome, Place::DataDirs})
        run_and_wait({UPDATE_DESKTOP_DATABASE, "--quiet", applications_dir(place)});
}

// The list is complete in itself: nothing is copied from the calling process. The record directory
// is passed on as given and is not created here.
std::vector<std::string> DesktopFixture::environment(const std::string& record_dir) const {
    return {"HOME=" + home(),
            "XDG_CONFIG_HOME=" + config_home(),
            "XDG_CONFIG_DIRS=" + config_dir(),
            "XDG_DATA_HOME=" + data_home(),
            "XDG_DATA_DIRS=" + data_dir(),
            "PATH=" + program_dir(),
            "LC_ALL=C.UTF-8",
            "TROVEX_RECORD_DIR=" + record_dir};
}

std::string recording_application() { return RECORDING_APPLICATION; }

}  // namespace trovex::desktop_fixture
