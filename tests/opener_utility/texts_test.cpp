// The texts `trovex` prints: its command line and usage errors, the query report, and where it looks for associations files.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "association_files.hpp"
#include "command_line.hpp"
#include "query_report.hpp"

namespace trovex::opener_utility {
namespace {

// Compares the texts and paths that the program builds with literal expectations, character for
// character, so a change of wording there needs the same change here. Parsed commands are first
// flattened to one string, which lets a single table cover requests, help, version and failures.
// The association file tests go from base directories to an ordered list of paths, once with
// directories given by hand and once with those of the running process.
struct CommandLineCase {
    std::vector<std::string_view> arguments;
    std::string expected;  // "open:TARGET", "query:TARGET", "help", "version" or the error line
};

TEST(CommandLine, ReadsSubcommandsAndRefusesTheRest) {
    // The option --no-recent counts only directly after open and only when another argument
    // follows. So {"open", "--no-recent"} opens a file of that name, and the option after the
    // target is refused as a second target.
    const std::vector<CommandLineCase> cases = {
        {{"open", "a.pdf"}, "open:a.pdf"},
        {{"query", "--help"}, "query:--help"},  // after a subcommand, the target whatever it looks like
        {{"open", ""}, "open:"},
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"--version"}, "version"},
        {{}, "trovex: no subcommand: give open or query and a target (see trovex --help)\n"},
        {{"--help", "open"}, "trovex: unknown subcommand \"--help\": give open or query and a target (see trovex --help)\n"},
        {{"query"}, "trovex: query needs a target (see trovex --help)\n"},
        {{"open", "a", "b\n"}, "trovex: open takes one target, given \"a\" \"b\\n\" (see trovex --help)\n"},
        {{"open", "--no-recent", "a.pdf"}, "open:a.pdf, not recorded"},
        {{"open", "--no-recent"}, "open:--no-recent"},  // the target is always there
        {{"open", "a.pdf", "--no-recent"}, "trovex: open takes one target, given \"a.pdf\" \"--no-recent\" (see trovex --help)\n"},
        {{"query", "--no-recent", "a"}, "trovex: query takes one target, given \"--no-recent\" \"a\" (see trovex --help)\n"},
    };
    for (const CommandLineCase& c : cases) {
        const Command command = parse_command_line(c.arguments);
        std::string got;
        // The alternatives are tried in turn. What is left must be a Failure, since std::get would
        // throw for anything else.
        if (const auto* request = std::get_if<Request>(&command))
            got = (request->subcommand == Subcommand::Open ? "open:" : "query:") + std::string(request->target) +
                  (request->records_recent ? "" : ", not recorded");
        else if (std::holds_alternative<ShowHelp>(command)) got = "help";
        else if (std::holds_alternative<ShowVersion>(command)) got = "version";
        else {
            EXPECT_EQ(std::get<Failure>(command).exit_status, 1);
            // The line carries its own newline, which is why the expected error texts end in one.
            got = std::get<Failure>(command).line;
        }
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_NE(USAGE.find("trovex open [--no-recent] TARGET"), std::string_view::npos);
    EXPECT_NE(USAGE.find("trovex query TARGET"), std::string_view::npos);
}

TEST(QueryReport, OneKeyAndValuePerLine) {
    // The line break inside the path is written as a backslash and an n, so a value cannot spill
    // over into a line that looks like another key.
    EXPECT_EQ(target_report("/home/ana/a\nb.txt", "text/plain"), "target: \"/home/ana/a\\nb.txt\"\ntype: text/plain\n");
    // Words of the command are quoted only where a shell would need it: viewer stays bare, while
    // "/a b" gets single quotes for its space.
    EXPECT_EQ(application_report({"viewer.desktop", "Viewer", "/apps/viewer.desktop", {"viewer", "/a b"}, false}),
              "entry: viewer.desktop\nname: Viewer\nentry file: /apps/viewer.desktop\ncommand: viewer '/a b'\n");
    // An empty command stands for an Exec line that could not be read, and the last field adds the
    // terminal line, which is absent from the report above.
    EXPECT_EQ(application_report({"t.desktop", "T", "/apps/t.desktop", {}, true}),
              "entry: t.desktop\nname: T\nentry file: /apps/t.desktop\ncommand: (the Exec line cannot be read)\n"
              "terminal: yes, in the terminal emulator that GIO finds\n");
}

TEST(AssociationFiles, EveryPlaceInOrder) {
    // The desktop names are split at the colons into five pieces, of which GNOME and Kde-5_a are
    // used, in lower case. The empty piece, "x y" and "../up" give no file; the last would
    // otherwise lead out of the directory. The slash that ends /usr/share/ must not be doubled.
    const BaseDirectories directories{
        "/home/ana/.config", {"/etc/xdg"}, "/home/ana/.local/share", {"/usr/share/"}, "GNOME::x y:../up:Kde-5_a"};
    // Configuration directories come before data directories, the user's own before the system's,
    // and in each the files of the desktops before the plain one. Two desktops and the plain file
    // in four directories make the twelve paths.
    EXPECT_EQ(association_files(directories),
              (std::vector<std::string>{
                  "/home/ana/.config/gnome-mimeapps.list", "/home/ana/.config/kde-5_a-mimeapps.list",
                  "/home/ana/.config/mimeapps.list", "/etc/xdg/gnome-mimeapps.list", "/etc/xdg/kde-5_a-mimeapps.list",
                  "/etc/xdg/mimeapps.list", "/home/ana/.local/share/applications/gnome-mimeapps.list",
                  "/home/ana/.local/share/applications/kde-5_a-mimeapps.list",
                  "/home/ana/.local/share/applications/mimeapps.list", "/usr/share/applications/gnome-mimeapps.list",
                  "/usr/share/applications/kde-5_a-mimeapps.list", "/usr/share/applications/mimeapps.list"}));
}

// GIO then reads the associations below the home of the password database.
TEST(AssociationFiles, WithoutHomeTheHomeOfThePasswordDatabase) {
    // The XDG variables go too, because they would name the directories without any home. Nothing
    // here sets the variables again, so a later test in the same process that needs them must set
    // them itself.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) unsetenv(variable);
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // Copied at once, because getpwuid may return static storage that the next lookup overwrites.
    const std::string home = user->pw_dir;
    const BaseDirectories directories = base_directories_of_this_process();
    EXPECT_EQ(directories.config_home, home + "/.config");
    EXPECT_EQ(directories.data_home, home + "/.local/share");
    EXPECT_EQ(association_files(directories).front(), home + "/.config/mimeapps.list");
}

TEST(AssociationFiles, ContentThatIsNoKeyFile) {
    // Empty content counts as a valid file without associations, not as a problem.
    EXPECT_EQ(association_content_problem(""), std::nullopt);
    EXPECT_EQ(association_content_problem("# note\n[Default Applications]\ntext/plain=a.desktop;\n"), std::nullopt);
    // The reason is GLib's own message, with the offending line between curly quotes, here spelled
    // as their UTF-8 bytes.
    EXPECT_EQ(association_content_problem("[Default Applications]\nthis is not a key file\n"),
              "Key file contains line \xe2\x80\x9cthis is not a key file\xe2\x80\x9d which is not a key-value "
              "pair, group, or comment");
}

}  // namespace
}  // namespace trovex::opener_utility
