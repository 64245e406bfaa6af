// The desktop that the opener utility's program tests share: its entries,
// associations and files, and how a test runs `trovex` on it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "desktop_fixture.hpp"
#include "program_run.hpp"

namespace trovex::opener_utility_testing {

using desktop_fixture::DesktopFixture;
using desktop_fixture::Place;

// The built `trovex`.
inline std::string opener_program() { return TROVEX_OPENER; }

// Fills `fixture` with the entries, associations and files of the tests.
inline void furnish(const DesktopFixture& fixture) {
    // text-viewer is the user's own and would be chosen for text/plain but for
    // the default; the system's configuration names it as default too, but the
    // user's configuration comes first.
    fixture.add_recording_entry(Place::DataHome, "text-viewer.desktop", "Text Viewer", "text-viewer", "%f", "text/plain;");
    // Chosen for notes.txt through the `text/plain` default written below. `%U` still gives a
    // local path here, not an address.
    fixture.add_recording_entry(Place::DataDirs, "text-editor.desktop", "Text Editor", "text-editor", "%U", "text/plain;");
    // Claims `image/png` together with image-editor, but the user's associations below remove this
    // one, so picture.png must go to image-editor.
    fixture.add_recording_entry(Place::DataHome, "image-viewer.desktop", "Image Viewer", "image-viewer", "%f", "image/png;");
    fixture.add_recording_entry(Place::DataDirs, "image-editor.desktop", "Image Editor", "image-editor", "%F", "image/png;");
    fixture.add_recording_entry(Place::DataDirs, "pdf-viewer.desktop", "PDF Viewer", "pdf-viewer", "%f", "application/pdf;");
    // Directories have a type of their own and are opened like files; `%u` hands over the path of
    // the directory.
    fixture.add_recording_entry(Place::DataDirs, "file-manager.desktop", "Files", "file-manager", "%u", "inode/directory;");
    fixture.add_recording_entry(Place::DataDirs, "browser.desktop", "Browser", "browser", "%u",
                                "x-scheme-handler/https;x-scheme-handler/http;");
    fixture.add_recording_entry(Place::DataDirs, "mail.desktop", "Mail", "mail", "%U", "x-scheme-handler/mailto;");
    // No field code at all: the path of data.json must still arrive, as the last argument.
    fixture.add_recording_entry(Place::DataDirs, "no-code.desktop", "No Code", "no-code", "", "application/json;");
    // An entry that needs a terminal. The tests expect none to be found, so photo.jpg gives a
    // failure to start (status 4) and not a missing application (status 3).
    fixture.add_recording_entry(Place::DataDirs, "terminal-viewer.desktop", "Terminal Viewer", "terminal-viewer", "%f",
                                "image/jpeg;", "Terminal=true\n");
    // Exec lines whose reading GIO and a plain reading tell apart.
    fixture.add_recording_entry(Place::DataDirs, "percent-viewer.desktop", "Percent Viewer", "percent-viewer",
                                "%f 100%", "text/csv;");
    // For docs/readme.md, `%d` gives the directory `docs`, `%n` and `%m` give no word, and `x%vy`
    // shrinks to `xy`.
    fixture.add_recording_entry(Place::DataDirs, "directory-viewer.desktop", "Directory Viewer", "directory-viewer",
                                "%d %n %m x%vy", "text/markdown;");
    fixture.add_recording_entry(Place::DataDirs, "commented.desktop", "Commented", "commented",
                                "%f # opens the file", "text/x-python;");
    // Claims `image/gif`, but its program does not exist, so anim.gif must be reported as having
    // no application at all.
    fixture.add_entry(Place::DataDirs, "missing-program.desktop",
                      "[Desktop Entry]\nType=Application\nName=Missing Program\nExec=/nonexistent/program %f\n"
                      "MimeType=image/gif;\n");
    // Comes after the last entry, so that the caches can take in all of those above.
    fixture.refresh_caches();

    // No entry claims the OpenDocument type; letter.odt opens only through the added association.
    // The defaults for CSV, Markdown and Python tie table.csv, readme.md and script.py to the
    // entries with the unusual Exec lines.
    fixture.write_file("home/.config/mimeapps.list",
                       "[Default Applications]\ntext/plain=text-editor.desktop;\ntext/csv=percent-viewer.desktop;\n"
                       "text/markdown=directory-viewer.desktop;\ntext/x-python=commented.desktop;\n"
                       "[Added Associations]\napplication/vnd.oasis.opendocument.text=text-viewer.desktop;\n"
                       "[Removed Associations]\nimage/png=image-viewer.desktop;\n");
    fixture.write_file("system/xdg/mimeapps.list", "[Default Applications]\ntext/plain=text-viewer.desktop;\n");
    // The second line has no `=` and is neither a group nor a comment, so the key file parser
    // rejects it. A case reaches this file by pointing XDG_CONFIG_HOME at its directory.
    fixture.write_file("broken-config/mimeapps.list", "[Default Applications]\nthis is not a key file\n");
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does. The program has to see what kind of file it is before reading it.
    mkdir((fixture.root() + "/fifo-config").c_str(), 0755);
    mkfifo((fixture.root() + "/fifo-config/mimeapps.list").c_str(), 0644);
    // GIO reads these without a bound; only the program's own time limit ends the wait.
    mkdir((fixture.root() + "/fifo-data").c_str(), 0755);
    // mkdir makes one level at a time, so `fifo-data` has to exist first.
    mkdir((fixture.root() + "/fifo-data/applications").c_str(), 0755);
    mkfifo((fixture.root() + "/fifo-data/applications/mimeinfo.cache").c_str(), 0644);

    fixture.write_file("home/notes.txt", "plain text\n");
    fixture.write_file("home/doc.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    // The bytes of doc.pdf without an extension, so only the content can give the type.
    fixture.write_file("home/report", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    fixture.write_file("home/docs/draft.txt", "a draft\n");
    fixture.write_file("home/docs/readme.md", "# Notes\n");
    fixture.write_file("home/table.csv", "a,b\n");
    fixture.write_file("home/script.py", "print(1)\n");
    fixture.write_file("home/Caf\xc3\xa9 notes \xc3\xa9.txt", "caf\xc3\xa9\n");
    // The byte 0xFF occurs nowhere in UTF-8, so this name checks that paths are passed on as
    // bytes.
    fixture.write_file("home/\xff.txt", "not UTF-8 by name\n");
    // No entry claims `text/x-csrc`; the file opens through the parent type `text/plain`.
    fixture.write_file("home/main.c", "int main(void) { return 0; }\n");
    fixture.write_file("home/letter.odt", "not really a document\n");
    fixture.write_file("home/picture.png", "\x89PNG\r\n\x1a\n");
    fixture.write_file("home/photo.jpg", "\xff\xd8\xff\xe0");
    fixture.write_file("home/anim.gif", "GIF89a");
    fixture.write_file("home/data.json", "{}\n");
    // The length is given because the data holds a NUL, at which a string made from the bare
    // literal would end after three bytes.
    fixture.write_file("home/blob", std::string("\x01\x02\x03\x00\x04\x05\x06\x07", 8));
    fixture.write_file("home/secret.txt", "unreadable\n");
    // Unreadable like secret.txt, but with no extension to tell the type, so neither name nor
    // content helps and it counts as `application/octet-stream`.
    fixture.write_file("home/secret", "%PDF-1.4\n");
    fixture.write_file("home/locked/inside.txt", "behind a locked directory\n");
    fixture.write_file("home/sentinel.txt", "started after a run that must start nothing\n");
    // The modes go last, because inside.txt could not be written into a locked directory. They do
    // not hold back a privileged user, so the cases that depend on them set `unprivileged`.
    chmod((fixture.home() + "/secret.txt").c_str(), 0);
    chmod((fixture.home() + "/secret").c_str(), 0);
    chmod((fixture.home() + "/locked").c_str(), 0);
}

// A fresh directory for the records of one run.
inline std::string record_dir(const DesktopFixture& fixture, const std::string& name) {
    // The parent is shared by all runs; from the second call on, mkdir finds it there and changes
    // nothing.
    const std::string records = fixture.root() + "/records";
    mkdir(records.c_str(), 0755);
    // The directory is new only if `name` is: a name used twice on one fixture gives the same
    // directory with the earlier records still in it. Callers that read the records need a name
    // for each run.
    const std::string directory = records + "/" + name;
    mkdir(directory.c_str(), 0755);
    return directory;
}

}  // namespace trovex::opener_utility_testing
