// The configuration check a user runs: what it reports about the configuration
// and about the plugin libraries, and how the program finds the directories and ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "config/config.hpp"
#include "configuration_check.hpp"
#include "failure_reporting.hpp"
#include "finding_report.hpp"
#include "name_index/index_file.hpp"
#include "name_index/index_lock.hpp"
#include "name_index/index_walk.hpp"
#include "shell_command.hpp"
#include "plugin_libraries.hpp"
#include "common/terminal_quoting.hpp"
#include "temporary_directory.hpp"

namespace trovex::check_config {
namespace {

using namespace std::string_literals;
using testing_support::file_exists;
using testing_support::TemporaryDirectory;

// The log in the file is relative, so it is joined to the configuration directory:
// `logs/plugin.txt` becomes `<directory>/logs/plugin.txt`. The whole report is compared, so a line
// added to or moved within the report must be changed here too.
TEST(ConfigurationCheck, ReportsThePrefixAndTheJoinedLogPath) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"logs/plugin.txt\"))");
    // The folder of the log must exist beforehand; without it the outcome would be LOG_NOT_OPENED,
    // as ReportsALogThePluginCannotOpen shows.
    directory.make_directory("logs");
    const CheckOutcome outcome = check_configuration(directory.path());
    EXPECT_EQ(outcome.exit_status, FILE_USED);
    EXPECT_EQ(outcome.report, directory.file("trovex.obn") +
                                  ": used\nprefix: \":o\"\nlog: " + directory.file("logs/plugin.txt") +
                                  "\nbrowsing: off\nthumbnails: off\nfinding: off\n");
    // Checking whether the log can be opened must leave nothing behind, so the file is still
    // absent afterwards.
    EXPECT_FALSE(file_exists(directory.file("logs/plugin.txt")));
}

// The steps build on one index file and depend on their order: no index yet, a fresh one, one made
// under other rules, a damaged one, and last a root that cannot be expanded.
TEST(ConfigurationCheck, ReportsTheIndexThatFindingSearches) {
    const TemporaryDirectory home;
    home.make_directory("found");
    home.write("found/notes.txt", "");
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    // With HOME set to the temporary directory and XDG_CACHE_HOME unset, the index belongs below
    // `.cache` there. The report shortens the same path to `~/.cache/trovex/index`.
    const std::string index = home.file(".cache/trovex/index");
    const Config finding = std::get<Config>(parse_config("(prefix: \":o\", find: true, find_roots: [\"~/found\"])"));
    // A time of 0 will do here, because the reports made through this helper show no age: finding
    // is off, or the index is missing, damaged or impossible to make.
    const auto report = [&](const Config& config) { return finding_report(config, 0, home.path()); };

    EXPECT_EQ(report(Config{}), "off");
    EXPECT_EQ(report(finding),
              "on, roots ~/found, index ~/.cache/trovex/index (none yet; the plugin's next start makes it)");
    // These rules must equal what the plugin derives from `finding`, with `~/found` already
    // expanded to the full path. Otherwise the next report would say that the index was made from
    // other roots or rules.
    const name_index::IndexRules rules{{home.file("found")}, {}, false};
    ASSERT_FALSE(name_index::make_private_directory(home.file(".cache/trovex")));
    // A false result means success for this call and the one before it. The walk finds notes.txt
    // alone, and the report then says 1 entry, so the root itself is not counted.
    ASSERT_FALSE(name_index::replace_index_file(index, name_index::walk(rules, nullptr).contents));
    // The time is taken from the index's own refresh time, not from the clock, so the age is
    // exact: 180'000'000'000 nanoseconds are 180 seconds, reported as 3 minutes.
    const std::int64_t now = name_index::last_refresh(index).value() + 180'000'000'000;
    EXPECT_EQ(finding_report(finding, now, home.path()),
              "on, roots ~/found, index ~/.cache/trovex/index (1 entry, refreshed 3 minutes ago)");
    Config other_roots = finding;
    // The roots stay the same here and just the rule about hidden files changes. That alone makes
    // the index on disk count as made from something else, while its entry count and age are still
    // shown.
    other_roots.find_hidden = true;
    EXPECT_EQ(finding_report(other_roots, now, home.path()),
              "on, roots ~/found, index ~/.cache/trovex/index (1 entry, refreshed 3 minutes ago; made from other "
              "roots or rules, the plugin's next start makes a new one)");
    // Content that is no index replaces the good one, so the report gives no entry count or age
    // and says instead that the index is made anew.
    home.write(".cache/trovex/index", std::string(200, 'x'));
    EXPECT_EQ(report(finding), "on, roots ~/found, index ~/.cache/trovex/index (damaged: not an index file; the "
                               "plugin's next start makes it anew)");
    Config unset_root = finding;
    unset_root.find_roots = {"$TROVEX_TEST_UNSET/x"};
    ::unsetenv("TROVEX_TEST_UNSET");
    // Searching backwards from position 0 can match at the very start alone, so this tests how the
    // text begins. What follows `find_roots: ` is left open and printed on a failure.
    EXPECT_EQ(report(unset_root).rfind("on, but no index can be made: find_roots: ", 0), 0u) << report(unset_root);
}

TEST(ConfigurationCheck, ReportsWhetherBrowsingIsOn) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\", browse: true, browse_limit: 12)");
    // The newline at the front makes sure that the text begins a line of the report, and the 12
    // comes from `browse_limit` in the file.
    EXPECT_NE(check_configuration(directory.path()).report.find("\nbrowsing: on, at most 12 entries\n"),
              std::string::npos);
}

// The folder is GLib's; whether a thumbnailer answers is told by a bus started
// for the test, in tests/thumbnails. Without a bus named, no bus is started.
TEST(ConfigurationCheck, ReportsWhereThumbnailsComeFrom) {
    const TemporaryDirectory directory;
    // GLib works out its cache directory once in a process and keeps the answer, so the variable
    // has to be set before GLib is first asked.
    setenv("XDG_CACHE_HOME", directory.file("cache").c_str(), 1);
    // GLib looks for the session bus at this address and, failing that, below XDG_RUNTIME_DIR. If
    // either stayed set, the bus of the machine could answer and the last case would depend on who
    // runs the test.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    // Thumbnails need browsing as well: `thumbnails: true` alone still reports off. The third case
    // leaves `thumbnails` out and gets a folder, so with browsing on they are on unless the file
    // turns them off.
    const struct {
        std::string config;
        std::string line;
    } cases[] = {
        {"(prefix: \":o\", thumbnails: true)", "\nthumbnails: off\n"},
        {"(prefix: \":o\", browse: true, thumbnails: false)", "\nthumbnails: off\n"},
        {"(prefix: \":o\", browse: true)",
         "\nthumbnails: " + directory.file("cache/thumbnails") +
             "; no thumbnailer answers, so missing ones stay missing: no session bus (DBUS_SESSION_BUS_ADDRESS is "
             "not set)\n"},
    };
    for (const auto& test : cases) {
        directory.write("trovex.obn", test.config);
        EXPECT_NE(check_configuration(directory.path()).report.find(test.line), std::string::npos) << test.config;
    }
}

TEST(ConfigurationCheck, WithBrowsingReportsTheRecentFilesAsThePluginReadsThem) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\", browse: true)");
    directory.make_directory("data");
    setenv("XDG_DATA_HOME", directory.file("data").c_str(), 1);  // before GLib first looks
    const std::string list = directory.file("data/recently-used.xbel");
    // A null content writes no file, which gives the state before any list exists; other calls
    // replace the list of the call before.
    const auto report_after = [&](const char* content) {
        if (content != nullptr) directory.write("data/recently-used.xbel", content);
        const std::string report = check_configuration(directory.path()).report;
        // Adding 1 skips the newline, and the rest of the report is returned, so the comparisons
        // also prove that this line is the last. If the line is missing, npos + 1 wraps to 0 and
        // the whole report appears in the failure.
        return report.substr(report.find("\nrecent files: ") + 1);
    };
    EXPECT_EQ(report_after(nullptr), "recent files: none yet, no list at " + list + "\n");
    EXPECT_EQ(report_after("<?xml version=\"1.0\"?><xbel version=\"1.0\"><bookmark href=\"file:///a\"/>"
                           "<bookmark href=\"https://example.org/\"/><bookmark href=\"file:///b\"/></xbel>"),
              "recent files: 2 entries in " + list + "\n");
    // The markup has 21 + 20 + 28 = 69 characters and lacks its closing tag, so the parser fails
    // at character 70, just past the end. The byte escapes spell the dash and the curly quotes of
    // GLib's message in UTF-8.
    EXPECT_EQ(report_after("<?xml version=\"1.0\"?><xbel version=\"1.0\"><bookmark href=\"file:///a\"/>"),
              "recent files: " + list +
                  " cannot be read: Error on line 1 char 70: Document ended unexpectedly with elements still open "
                  "\xE2\x80\x94 \xE2\x80\x9Cxbel\xE2\x80\x9D was the last element opened\n");
    // The damaged list is still in place here. It is reported, but it does not change the status,
    // which speaks of the configuration alone.
    EXPECT_EQ(check_configuration(directory.path()).exit_status, FILE_USED);
}

// A log that cannot be opened has a status of its own, apart from FILE_NOT_USED, because the file
// itself was read without error.
TEST(ConfigurationCheck, ReportsALogThePluginCannotOpen) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"logs/plugin.txt\"))");
    const CheckOutcome missing_directory = check_configuration(directory.path());
    EXPECT_EQ(missing_directory.exit_status, LOG_NOT_OPENED);
    EXPECT_NE(missing_directory.report.find(": the log " + directory.file("logs/plugin.txt") +
                                            " cannot be opened: No such file or directory (os error 2)\n"),
              std::string::npos)
        << missing_directory.report;
    // The missing folder is reported and not made.
    EXPECT_FALSE(file_exists(directory.file("logs")));

    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"\"))");  // names the directory itself
    const CheckOutcome the_directory = check_configuration(directory.path());
    EXPECT_EQ(the_directory.exit_status, LOG_NOT_OPENED);
    // An empty log path joined to the configuration directory leaves the directory, and opening a
    // directory for writing fails with error 21.
    EXPECT_NE(the_directory.report.find("cannot be opened: Is a directory (os error 21)\n"), std::string::npos)
        << the_directory.report;

    // A log that does not exist yet is no failure when its folder does: the status is FILE_USED,
    // and again no file is made by the check.
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"plugin.txt\"))");
    EXPECT_EQ(check_configuration(directory.path()).exit_status, FILE_USED);
    EXPECT_FALSE(file_exists(directory.file("plugin.txt")));
}

TEST(ConfigurationCheck, ReportsAnAbsoluteLogUnchangedAndNoLog) {
    const TemporaryDirectory directory;
    // The `implicit_some` extension lets the bare string stand for `Some(...)`. The path is
    // absolute, so it is shown as written and not joined to the directory.
    directory.write("trovex.obn", "#![enable(implicit_some)] (prefix: \":o\", log: \"/var/tmp/trovex.log\")");
    EXPECT_NE(check_configuration(directory.path()).report.find("\nlog: /var/tmp/trovex.log\n"), std::string::npos);
    directory.write("trovex.obn", "(prefix: \":o\")");
    EXPECT_NE(check_configuration(directory.path()).report.find("\nlog: none\n"), std::string::npos);
}

// Files that would hold the check for ever: each is named for what it is.
TEST(ConfigurationCheck, SaysWhatAFileIsThatItWillNotWaitOn) {
    const TemporaryDirectory fifo_file;
    // A plain open of a FIFO waits until another process opens the other end, and none does here.
    // A check that opened it that way would hang this test and not fail it.
    ASSERT_EQ(::mkfifo(fifo_file.file("trovex.obn").c_str(), 0600), 0);
    const CheckOutcome not_used = check_configuration(fifo_file.path());
    EXPECT_EQ(not_used.exit_status, FILE_NOT_USED);
    EXPECT_EQ(not_used.report.rfind(fifo_file.file("trovex.obn") + ": not a regular file but a FIFO\n", 0), 0u)
        << not_used.report;

    const TemporaryDirectory fifo_log;
    fifo_log.write("trovex.obn", "(prefix: \":o\", log: Some(\"plugin.log\"))");
    // The log needs the same care as the configuration file, since opening a FIFO for writing
    // waits for a reader.
    ASSERT_EQ(::mkfifo(fifo_log.file("plugin.log").c_str(), 0600), 0);
    const CheckOutcome log_not_opened = check_configuration(fifo_log.path());
    EXPECT_EQ(log_not_opened.exit_status, LOG_NOT_OPENED);
    // The advice after the reason is compared too, since it tells the user what the plugin does
    // with such a file and how to mend it.
    EXPECT_NE(log_not_opened.report.find(": the log " + fifo_log.file("plugin.log") +
                                         " cannot be opened: not a regular file but a FIFO\nThe plugin fails to "
                                         "start with this file (\"Failed to open log\"): make `log` name a regular "
                                         "file.\n"),
              std::string::npos)
        << log_not_opened.report;
}

TEST(ConfigurationCheck, ShowsALogPathWithANulEscapedAndCannotOpenIt) {
    const TemporaryDirectory directory;
    // The doubled backslash puts the two characters `\0` into the file, and the notation reads
    // them as one NUL byte inside the path.
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"a.log\\0.b\"))");
    const CheckOutcome outcome = check_configuration(directory.path());
    EXPECT_EQ(outcome.exit_status, LOG_NOT_OPENED);
    // The `s` suffix keeps the bytes after the NUL; a plain literal would end there and add
    // nothing to the path.
    const std::string shown = quoted_in_notation(directory.file("a.log") + "\0.b"s);
    EXPECT_NE(outcome.report.find("\nlog: " + shown + "\n"), std::string::npos) << outcome.report;
    EXPECT_NE(outcome.report.find(": the log " + shown + " cannot be opened: file name contained an unexpected NUL "
                                  "byte\n"),
              std::string::npos)
        << outcome.report;
    // The report holds the NUL in its escaped form alone, so no raw NUL byte reaches the terminal.
    EXPECT_EQ(outcome.report.find('\0'), std::string::npos);
    // System calls end a path at its first NUL. Passing this one on unchecked would open `a.log`,
    // a file other than the one the configuration names.
    EXPECT_FALSE(file_exists(directory.file("a.log")));
}

TEST(ConfigurationCheck, ReportsWhyAFileIsNotUsed) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(\n  prefix: :open,\n)\n");
    const CheckOutcome malformed = check_configuration(directory.path());
    EXPECT_EQ(malformed.exit_status, FILE_NOT_USED);
    EXPECT_EQ(malformed.report, directory.file("trovex.obn") +
                                    ": 2:11: expected a string for `prefix`, found `:`\n"
                                    "The plugin does not use this file; it takes the defaults: prefix \":open\", no "
                                    "log.\n");

    // A directory without the file gives the same status as a malformed file; the reason at the
    // start of the report tells them apart.
    const TemporaryDirectory empty;
    const CheckOutcome missing = check_configuration(empty.path());
    EXPECT_EQ(missing.exit_status, FILE_NOT_USED);
    EXPECT_EQ(missing.report.rfind(empty.file("trovex.obn") + ": No such file or directory (os error 2)\n", 0), 0u)
        << missing.report;
}

TEST(ConfigurationCheck, PrintsAPrefixThatReadsBackAsTheSamePrefix) {
    // The samples cover the empty prefix, outer spaces, quotes, backslashes, control characters
    // and text beyond ASCII. The space after `\x07` is needed, because the `d` and `e` of `del`
    // would otherwise be read as more hexadecimal digits.
    for (const std::string& prefix : {std::string(""), std::string(" :o "), std::string("say \"hi\" \\ back"),
                                      "tab\tline\ncr\rnul\0bell\x07 del\x7F"s, std::string("é ✓ 😀")}) {
        const std::string printed = quoted_in_notation(prefix);
        const std::variant<Config, Malformed> reread = parse_config("(prefix: " + printed + ")");
        // Parsing the printed text with the real parser ties the two together: a change to the
        // quoting that the parser cannot read fails here.
        ASSERT_TRUE(std::holds_alternative<Config>(reread)) << printed;
        EXPECT_EQ(std::get<Config>(reread).prefix, prefix) << printed;
        // Line breaks inside a prefix are escaped, so a prefix cannot add lines to the report.
        EXPECT_EQ(printed.find('\n'), std::string::npos);
    }
}

// An empty variable counts as unset, and a slash at the end is not doubled. With neither variable
// usable there is no directory, and the program then ends with status 2.
TEST(DefaultConfigurationDirectory, PrefersXdgConfigHomeThenHome) {
    EXPECT_EQ(default_configuration_directory("/xdg", "/home/u"), "/xdg/anyrun");
    EXPECT_EQ(default_configuration_directory("/xdg/", "/home/u"), "/xdg/anyrun");
    EXPECT_EQ(default_configuration_directory("", "/home/u"), "/home/u/.config/anyrun");
    EXPECT_EQ(default_configuration_directory(nullptr, "/home/u"), "/home/u/.config/anyrun");
    EXPECT_EQ(default_configuration_directory(nullptr, ""), std::nullopt);
    EXPECT_EQ(default_configuration_directory(nullptr, nullptr), std::nullopt);
}

TEST(LauncherInterface, ReadsTheVersionTextAsTheLoaderDoes) {
    // The first two parts decide, and both must be plain numbers followed by a dot or the end.
    // `25.12.x` therefore passes while `25.x.0`, `25` and ` 25.12.0` do not. 99999999999 does not
    // fit in 32 bits and must come out as unknown, not wrapped to some other number.
    const struct {
        const char* version_text;
        LauncherInterface interface;
    } cases[] = {
        {"25.12.0", LauncherInterface::generation_25},  {"25.9.3", LauncherInterface::generation_25},
        {"25.8.0", LauncherInterface::generation_25},   {"25.0.0", LauncherInterface::generation_25},
        {"25.99.9", LauncherInterface::generation_25},  {"25.12", LauncherInterface::generation_25},
        {"25.12.x", LauncherInterface::generation_25},  {"0.1.0", LauncherInterface::generation_0_1},
        {"0.1.9", LauncherInterface::generation_0_1},   {"0.1", LauncherInterface::generation_0_1},
        {"26.0.0", LauncherInterface::unknown},         {"24.12.0", LauncherInterface::unknown},
        {"1.0.0", LauncherInterface::unknown},          {"0.0.9", LauncherInterface::unknown},
        {"0.2.0", LauncherInterface::unknown},          {"25", LauncherInterface::unknown},
        {"25.x.0", LauncherInterface::unknown},         {"x.12.0", LauncherInterface::unknown},
        {" 25.12.0", LauncherInterface::unknown},       {"25 .12.0", LauncherInterface::unknown},
        {"-25.12.0", LauncherInterface::unknown},       {".1.0", LauncherInterface::unknown},
        {"", LauncherInterface::unknown},               {"99999999999.1.0", LauncherInterface::unknown},
    };
    for (const auto& [version_text, interface] : cases)
        EXPECT_EQ(launcher_interface(version_text), interface) << '"' << version_text << '"';
}

TEST(PluginDirectories, FollowTheLaunchersSearchOrder) {
    // The user's data directory comes first, then the configuration directory, then the two fixed
    // system ones. A variable that is unset or empty falls back to HOME, and without HOME its
    // entry is dropped. Equal paths are listed once, as with `/same`, while
    // `/usr/lib/anyrun/plugins` and `/usr/lib/anyrun` are different directories and both stay.
    const struct {
        const char* xdg_data_home;
        const char* xdg_config_home;
        const char* home;
        std::vector<std::string> directories;
    } cases[] = {
        {nullptr, nullptr, "/home/u",
         {"/home/u/.local/share/anyrun/plugins", "/home/u/.config/anyrun/plugins", "/usr/lib/anyrun",
          "/etc/anyrun/plugins"}},
        {"/data", "/config/", "/home/u",
         {"/data/anyrun/plugins", "/config/anyrun/plugins", "/usr/lib/anyrun", "/etc/anyrun/plugins"}},
        {"", "", "/home/u/",
         {"/home/u/.local/share/anyrun/plugins", "/home/u/.config/anyrun/plugins", "/usr/lib/anyrun",
          "/etc/anyrun/plugins"}},
        {"/data", nullptr, nullptr, {"/data/anyrun/plugins", "/usr/lib/anyrun", "/etc/anyrun/plugins"}},
        {nullptr, nullptr, "", {"/usr/lib/anyrun", "/etc/anyrun/plugins"}},
        {"/same", "/same", nullptr, {"/same/anyrun/plugins", "/usr/lib/anyrun", "/etc/anyrun/plugins"}},
        {"/usr/lib", nullptr, nullptr, {"/usr/lib/anyrun/plugins", "/usr/lib/anyrun", "/etc/anyrun/plugins"}},
    };
    // The failure message replaces null pointers with a word, because streaming a null `const
    // char*` is undefined.
    for (const auto& [xdg_data_home, xdg_config_home, home, directories] : cases)
        EXPECT_EQ(plugin_directories(xdg_data_home, xdg_config_home, home), directories)
            << (xdg_data_home ? xdg_data_home : "unset") << ' ' << (xdg_config_home ? xdg_config_home : "unset")
            << ' ' << (home ? home : "unset");
}

TEST(PluginDirectories, HoldOurLibrariesUnderNamesLibtrovexSo) {
    // The name must begin with `libtrovex` and end with `.so`; what stands between is free.
    for (const char* name : {"libtrovex.so", "libtrovex-0.1.so", "libtrovex-broken.so", "libtrovex_25.so"})
        EXPECT_TRUE(is_trovex_library_name(name)) << name;
    // Near misses on both ends: `liblibtrovex.so.so` contains the name but does not begin with it,
    // and `libtrovex.so.1` does not end in `.so`.
    for (const char* name : {"libtrovex", "libtrovex.so.1", "libtrovex.so.bak", "trovex.so", "libtrovex.s",
                             "liblibtrovex.so.so", "libother.so", "libtrov.so", ".libtrovex.so", ""})
        EXPECT_FALSE(is_trovex_library_name(name)) << name;
}

// The header is what reading the library gave: a version text, or one of the reasons why there is
// none.
PluginLibrary library(std::string file_name, HeaderReading header) { return {std::move(file_name), std::move(header)}; }

// These texts are shared by the report test and the test that runs the program, so a change of
// wording is made once for both.
constexpr char REPORT_TITLE[] = "Plugin libraries in anyrun's plugin directories, in the order anyrun searches them:\n";
constexpr char INTERFACE_25_WORDS[] =
    ": launcher interface 25, for anyrun 25.8 and later; anyrun before 25.8 refuses it and does not start (it "
    "takes libtrovex-0.1.so)\n";
constexpr char INTERFACE_0_1_WORDS[] =
    ": launcher interface 0.1, for anyrun before 25.8; today's anyrun refuses it without saying why, install "
    "libtrovex.so instead\n";
// This text takes the place of INTERFACE_0_1_WORDS when a library of interface 0.1 bears the name
// `libtrovex.so`, since advice to install `libtrovex.so` instead would confuse there.
constexpr char OLDER_LIBRARY_WORDS[] =
    ": launcher interface 0.1, for anyrun before 25.8; today's anyrun refuses it without saying why: it is an older "
    "trovex's library, replace it with libtrovex.so of a current build\n";

TEST(PluginLibraryReport, SaysWhatEachLibrarySpeaksAndWhatThePluginsListMustName) {
    // For each launcher the report names the first library found that it loads. The bare name is
    // enough when no earlier directory holds a library of that name; otherwise the full path is
    // needed. A missing library for anyrun before 25.8 goes unmentioned once one for 25.8 exists,
    // but the reverse is reported.
    const struct {
        const char* situation;
        // Each directory holds either its libraries or the errno of the failed listing. ENOENT
        // reads as nothing found, while others, such as EACCES and ENOTDIR, read as a directory
        // that cannot be listed.
        std::vector<PluginDirectory> directories;
        std::string report;
    } cases[] = {
        {"both interfaces, each under its own name",
         {{"/d", std::vector{library("libtrovex-0.1.so", VersionText{"0.1.0"}),
                             library("libtrovex.so", VersionText{"25.12.0"})}},
          {"/c", std::vector<PluginLibrary>{}}},
         REPORT_TITLE + "/d/libtrovex-0.1.so"s + INTERFACE_0_1_WORDS + "/d/libtrovex.so" + INTERFACE_25_WORDS +
             "no trovex plugin library found in /c\n"
             "For anyrun 25.8 and later, the `plugins` list of anyrun's configuration file must name \"libtrovex.so\" "
             "(\"/d/libtrovex.so\").\n"
             "For anyrun before 25.8, the `plugins` list of anyrun's configuration file must name \"libtrovex-0.1.so\" "
             "(\"/d/libtrovex-0.1.so\").\n"},
        {"an older trovex's libtrovex.so found first hides the current one from its name",
         {{"/d", std::vector{library("libtrovex.so", VersionText{"0.1.0"})}},
          {"/c", std::vector{library("libtrovex.so", VersionText{"25.12.0"})}}},
         REPORT_TITLE + "/d/libtrovex.so"s + OLDER_LIBRARY_WORDS + "/c/libtrovex.so" + INTERFACE_25_WORDS +
             "For anyrun 25.8 and later, the `plugins` list of anyrun's configuration file must name "
             "\"/c/libtrovex.so\", by its full path: \"libtrovex.so\" alone is \"/d/libtrovex.so\".\n"
             "For anyrun before 25.8, the `plugins` list of anyrun's configuration file must name \"libtrovex.so\" "
             "(\"/d/libtrovex.so\").\n"},
        {"a library that is refused anyway still hides a later one of its name",
         {{"/d", std::vector{library("libtrovex.so", NotLoaded{"not an ELF file"})}},
          {"/c", std::vector{library("libtrovex.so", VersionText{"25.9.3"})}}},
         REPORT_TITLE + "/d/libtrovex.so: cannot be loaded: not an ELF file\n"s + "/c/libtrovex.so" +
             INTERFACE_25_WORDS +
             "For anyrun 25.8 and later, the `plugins` list of anyrun's configuration file must name "
             "\"/c/libtrovex.so\", by its full path: \"libtrovex.so\" alone is \"/d/libtrovex.so\".\n"},
        {"libraries that neither launcher loads",
         {{"/d",
           std::vector{library("libtrovex-0.1.so", VersionText{"0.1.0"}),
                       library("libtrovex-a.so", NotLoaded{"built for another machine than this one"}),
                       library("libtrovex-b.so", NoHeader{"it exports no symbol HEADER"}),
                       library("libtrovex-c.so", UnreadableHeader{"the version text lies outside the library"}),
                       library("libtrovex-d.so", VersionText{"26.0.0"}),
                       library("libtrovex-e.so", VersionText{"25.x\n"}),
                       library("libtrovex-f.so", NotLoaded{"another text"})}}},
         REPORT_TITLE + "/d/libtrovex-0.1.so"s + INTERFACE_0_1_WORDS +
             "/d/libtrovex-a.so: cannot be loaded: built for another machine than this one\n"
             "/d/libtrovex-b.so: not an anyrun plugin, it has no loader header: it exports no symbol HEADER\n"
             "/d/libtrovex-c.so: its loader header cannot be read: the version text lies outside the library\n"
             "/d/libtrovex-d.so: unknown launcher interface \"26.0.0\", which no anyrun that trovex knows loads\n"
             "/d/libtrovex-e.so: unknown launcher interface \"25.x\\n\", which no anyrun that trovex knows loads\n"
             "/d/libtrovex-f.so: cannot be loaded: another text\n"
             "For anyrun 25.8 and later, no library was found: install libtrovex.so in one of these directories "
             "and name it in the `plugins` list of anyrun's configuration file.\n"
             "For anyrun before 25.8, the `plugins` list of anyrun's configuration file must name \"libtrovex-0.1.so\" "
             "(\"/d/libtrovex-0.1.so\").\n"},
        {"names that hold control characters, quoted wherever they are shown",
         {{"/e\nvil", ENOENT},
          {"/d", std::vector{library("libtrovex\n\x1b[2J.so", VersionText{"25.12.0"})}},
          {"/c", std::vector{library("libtrovex\n\x1b[2J.so", VersionText{"0.1.0"})}}},
         REPORT_TITLE + "no trovex plugin library found in \"/e\\nvil\" (no such directory)\n"s +
             "\"/d/libtrovex\\n\\u{1b}[2J.so\"" + INTERFACE_25_WORDS + "\"/c/libtrovex\\n\\u{1b}[2J.so\"" +
             INTERFACE_0_1_WORDS +
             "For anyrun 25.8 and later, the `plugins` list of anyrun's configuration file must name "
             "\"libtrovex\\n\\u{1b}[2J.so\" (\"/d/libtrovex\\n\\u{1b}[2J.so\").\n"
             "For anyrun before 25.8, the `plugins` list of anyrun's configuration file must name "
             "\"/c/libtrovex\\n\\u{1b}[2J.so\", by its full path: \"libtrovex\\n\\u{1b}[2J.so\" alone is "
             "\"/d/libtrovex\\n\\u{1b}[2J.so\".\n"},
        {"no library anywhere",
         {{"/d", ENOENT}, {"/c", EACCES}, {"/u", std::vector<PluginLibrary>{}}, {"/e", ENOTDIR}},
         REPORT_TITLE +
             "no trovex plugin library found in /d (no such directory)\n"
             "cannot list /c: Permission denied (os error 13)\n"
             "no trovex plugin library found in /u\n"
             "cannot list /e: Not a directory (os error 20)\n"
             "No library for either launcher was found: install libtrovex.so (anyrun 25.8 and later) or "
             "libtrovex-0.1.so (anyrun before 25.8) in one of these directories and name it in the `plugins` list "
             "of anyrun's configuration file.\n"s},
    };
    for (const auto& [situation, directories, report] : cases)
        EXPECT_EQ(plugin_library_report(directories), report) << situation;
}

using ProgramRun = testing_support::CommandRun;

// Runs the installed program through the shell with `arguments` after it.
ProgramRun run_check_program(const std::string& environment, const std::string& arguments) {
    // `environment` is handed to `env`, so it may hold assignments as well as `-u NAME` to remove
    // a variable. Both parameters reach the shell as they are, so callers must put quotes around
    // paths.
    return testing_support::run_shell_command("env " + environment + " '" CHECK_CONFIG_PROGRAM "' " + arguments);
}

TEST(CheckProgram, ReadsTheNamedDirectory) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":named\")");
    const ProgramRun run = run_check_program("", "'" + directory.path() + "'");
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("prefix: \":named\"\n"), std::string::npos) << run.output;
}

TEST(CheckProgram, FindsTheDirectoryThroughXdgConfigHomeOrHome) {
    // Each place gets a prefix of its own, so the output tells which file was read.
    const TemporaryDirectory xdg;
    ASSERT_EQ(::mkdir(xdg.file("anyrun").c_str(), 0755), 0);
    xdg.write("anyrun/trovex.obn", "(prefix: \":xdg\")");
    const TemporaryDirectory home;
    ASSERT_EQ(::mkdir(home.file(".config").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(home.file(".config/anyrun").c_str(), 0755), 0);
    home.write(".config/anyrun/trovex.obn", "(prefix: \":home\")");

    const ProgramRun through_xdg =
        run_check_program("XDG_CONFIG_HOME='" + xdg.path() + "' HOME='" + home.path() + "'", "");
    EXPECT_EQ(through_xdg.exit_status, 0) << through_xdg.output;
    EXPECT_NE(through_xdg.output.find("prefix: \":xdg\""), std::string::npos) << through_xdg.output;

    // `-u` removes the variable for the program, even if whoever runs the tests has it set;
    // otherwise HOME would not be consulted.
    const ProgramRun through_home = run_check_program("-u XDG_CONFIG_HOME HOME='" + home.path() + "'", "");
    EXPECT_EQ(through_home.exit_status, 0) << through_home.output;
    EXPECT_NE(through_home.output.find("prefix: \":home\""), std::string::npos) << through_home.output;
}

TEST(CheckProgram, EndsWithStatusOneForAFileNotUsedAndTwoForAUsageError) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(log: None)");
    const ProgramRun not_used = run_check_program("", "'" + directory.path() + "'");
    EXPECT_EQ(not_used.exit_status, 1);
    // The missing field is noticed at the closing parenthesis, which is character 11 of `(log:
    // None)`.
    EXPECT_NE(not_used.output.find(": 1:11: the record has no `prefix` field"), std::string::npos) << not_used.output;

    // Status 2 covers both a second argument and the case where no directory is named and none can
    // be found from the environment. Asking for help is no error and gives 0.
    EXPECT_EQ(run_check_program("", "one two").exit_status, 2);
    EXPECT_EQ(run_check_program("-u XDG_CONFIG_HOME -u HOME", "").exit_status, 2);
    const ProgramRun help = run_check_program("", "--help");
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.output.rfind("usage: trovex-check-config [DIRECTORY]\n", 0), 0u) << help.output;
}

TEST(CheckFailure, EndsWithOneLineAndStatusFourInsteadOfAnAbort) {
    // The capture must begin before the failing call, since the message goes straight to standard
    // error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_reporting_failures([]() -> int { throw std::bad_alloc(); }), CHECK_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "trovex-check-config: out of memory; the check is incomplete\n");

    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\")");
    // On Linux, each write to `/dev/full` fails with no space left. Just the program's standard
    // output is redirected there, so its message on standard error still arrives in the captured
    // output.
    const ProgramRun unwritable = testing_support::run_shell_command(
        "( '" CHECK_CONFIG_PROGRAM "' '" + directory.path() + "' >/dev/full )");
    EXPECT_EQ(unwritable.exit_status, CHECK_FAILED) << unwritable.output;
    EXPECT_EQ(unwritable.output, "trovex-check-config: cannot write the report to standard output: No space left on "
                                 "device; the check is incomplete\n");
}

// Copies `library` to `name` below `directory`.
void install_copy(const TemporaryDirectory& directory, const std::string& name, const char* library) {
    // copy_file throws if the target exists or its folder is missing, so a mistake in the setup
    // fails the test at once.
    std::filesystem::copy_file(library, directory.file(name));
}

TEST(CheckProgram, TellsTheInterfaceOfEachLibraryInThePluginDirectories) {
    const TemporaryDirectory tree;
    // The list names parents before their children, because each call makes one level.
    for (const char* directory : {"data", "data/anyrun", "data/anyrun/plugins", "home", "home/.config",
                                  "home/.config/anyrun", "home/.config/anyrun/plugins"})
        tree.make_directory(directory);
    install_copy(tree, "data/anyrun/plugins/libtrovex-0.1.so", INTERFACE_0_1_LIBRARY);
    install_copy(tree, "data/anyrun/plugins/libtrovex.so", INTERFACE_0_1_LIBRARY);  // an older trovex's
    install_copy(tree, "data/anyrun/plugins/libtrovex-no-header.so", LIBRARY_WITHOUT_HEADER);
    install_copy(tree, "data/anyrun/plugins/libtrovex-damaged.so", LIBRARY_WITH_DAMAGED_HEADER);
    install_copy(tree, "data/anyrun/plugins/libother.so", LIBRARY_WITHOUT_HEADER);  // not ours: not listed
    // The text has 85 characters, more than the 64 bytes of a 64-bit ELF header, so the file is
    // refused for its content and not for being too short.
    tree.write("data/anyrun/plugins/libtrovex-broken.so",
               "This is not a library at all, only text that is longer than the header of a library.\n");
    // This is the one library for current anyrun, but the data directory is searched earlier and
    // holds another `libtrovex.so`. The report must therefore give this one by its full path.
    install_copy(tree, "home/.config/anyrun/plugins/libtrovex.so", INTERFACE_25_LIBRARY);
    tree.write("home/.config/anyrun/trovex.obn", "(prefix: \":o\")");

    const std::string data = tree.file("data/anyrun/plugins/");
    const std::string config = tree.file("home/.config/anyrun/plugins/");
    // Within a directory the libraries appear in byte order of their names, not in the order they
    // were installed: `-` sorts before `.`, so `libtrovex.so` comes last. `libother.so` must not
    // appear.
    const std::string libraries =
        "\n"s + REPORT_TITLE + data + "libtrovex-0.1.so" + INTERFACE_0_1_WORDS + data +
        "libtrovex-broken.so: cannot be loaded: not an ELF file\n" + data +
        "libtrovex-damaged.so: its loader header cannot be read: the version text lies outside the library\n" +
        data + "libtrovex-no-header.so: not an anyrun plugin, it has no loader header: it exports no symbol " +
        HEADER_SYMBOL + "\n" + data + "libtrovex.so" + OLDER_LIBRARY_WORDS + config + "libtrovex.so" +
        INTERFACE_25_WORDS;
    // What the system's own directories hold is not ours to know.
    const std::string plugins_list =
        "For anyrun 25.8 and later, the `plugins` list of anyrun's configuration file must name \"" + config +
        "libtrovex.so\", by its full path: \"libtrovex.so\" alone is \"" + data +
        "libtrovex.so\".\nFor anyrun before 25.8, the `plugins` list of anyrun's configuration file must name "
        "\"libtrovex-0.1.so\" (\"" + data + "libtrovex-0.1.so\").\n";
    // Removing both XDG variables puts the configuration and the index below the test's HOME.
    // Without that, values inherited from this process, where other tests set XDG_CACHE_HOME,
    // would change the index line.
    const std::string environment = "-u XDG_CONFIG_HOME -u XDG_CACHE_HOME XDG_DATA_HOME='" + tree.file("data") +
                                    "' HOME='" + tree.file("home") + "'";
    // The program adds this line after the configuration report, even with finding off or the file
    // not used.
    const std::string index = "index: ~/.cache/trovex/index, none yet (trovex index makes it); no refresh under way\n";

    const ProgramRun used = run_check_program(environment, "");
    EXPECT_EQ(used.exit_status, 0) << used.output;
    // The start and the end of the output are compared exactly. Between them lie the lines for the
    // system directories, which differ from machine to machine, so just their paths are looked
    // for.
    EXPECT_EQ(used.output.rfind(tree.file("home/.config/anyrun/trovex.obn") + ": used\nprefix: \":o\"\nlog: none\nbrowsing: off\n"
                                    "thumbnails: off\nfinding: off\n" + index + libraries, 0), 0u)
        << used.output;
    EXPECT_NE(used.output.find("/usr/lib/anyrun"), std::string::npos) << used.output;
    EXPECT_NE(used.output.find("/etc/anyrun/plugins"), std::string::npos) << used.output;
    EXPECT_TRUE(used.output.ends_with(plugins_list)) << used.output;

    // The libraries are information: the status stays the configuration's.
    tree.write("home/.config/anyrun/trovex.obn", "(log: None)");
    const ProgramRun not_used = run_check_program(environment, "");
    EXPECT_EQ(not_used.exit_status, 1) << not_used.output;
    EXPECT_NE(not_used.output.find("The plugin does not use this file; it takes the defaults: prefix \":open\", no "
                                   "log.\n" + index + libraries), std::string::npos)
        << not_used.output;
    EXPECT_TRUE(not_used.output.ends_with(plugins_list)) << not_used.output;
}

// Reading a header runs nothing of the library and waits on nothing.
TEST(CheckProgram, RunsNoConstructorOfALibraryAndWaitsOnNoFifo) {
    const TemporaryDirectory tree;
    for (const char* directory : {"data", "data/anyrun", "data/anyrun/plugins"}) tree.make_directory(directory);
    // Loading a library with dlopen would run its constructor; reading the header from the file
    // does not.
    install_copy(tree, "data/anyrun/plugins/libtrovex-speaks.so", LIBRARY_WITH_CONSTRUCTOR);
    ASSERT_EQ(::mkfifo(tree.file("data/anyrun/plugins/libtrovex-waits.so").c_str(), 0600), 0);
    tree.write("trovex.obn", "(prefix: \":o\")");

    // The configuration directory is named as an argument here, so XDG_DATA_HOME serves to find
    // the plugin directory alone.
    const ProgramRun run = run_check_program("XDG_DATA_HOME='" + tree.file("data") + "'", "'" + tree.path() + "'");
    EXPECT_EQ(run.exit_status, 0) << run.output;
    const std::string data = tree.file("data/anyrun/plugins/");
    // The two lines are matched as one text, which also proves that the FIFO is reported after the
    // other library and does not stop the listing.
    EXPECT_NE(run.output.find(data + "libtrovex-speaks.so" + INTERFACE_25_WORDS + data +
                              "libtrovex-waits.so: cannot be loaded: not a regular file but a FIFO\n"),
              std::string::npos)
        << run.output;
    // The word stands for the constructor having run; nothing in the expected report contains it.
    EXPECT_EQ(run.output.find("constructor"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace trovex::check_config
