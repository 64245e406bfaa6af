// What `trovex open` adds to the desktop's list of recently used files, on the
// test desktop, read back with GLib: the entry as GTK's recent manager makes
// it; nothing for query, --no-recent or the privacy settings; a list that
// cannot be used left as it was while the opening succeeds; and simultaneous
// openings that all end up in the list.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "opener_fixture.hpp"
#include "temporary_directory.hpp"

namespace trovex::opener_utility_testing {
namespace {

using namespace std::chrono_literals;
using desktop_fixture::wait_for_record;
using testing_support::file_exists;
using testing_support::read_file;

// gtest makes a new object for each test, so each starts from its own furnished fixture. The tests
// run trovex to its end and then read the list from disk through `List`. The application that
// trovex starts is not waited for by that run; it is seen only through the record directory handed
// over in the environment.
class RecentRecording : public testing::Test {
protected:
    RecentRecording() { furnish(fixture_); }

    // Holds only for runs that keep the fixture's own data home. A test that replaces
    // XDG_DATA_HOME must build its path itself.
    std::string list_path() const { return fixture_.data_home() + "/recently-used.xbel"; }

    // Runs trovex with `arguments` on the desktop, `environment` replacing the fixture's variables.
    ProgramRun trovex(const std::vector<std::string>& arguments, const std::string& records,
                      const std::vector<std::string>& environment = {}) const {
        ProgramStart start;
        start.arguments.push_back(opener_program());
        start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
        start.environment = fixture_.environment(records);
        for (const std::string& replacement : environment) {
            // The name keeps its '=', so that "XDG_DATA_HOME=/x" removes that variable and not a
            // longer one beginning alike. A replacement must contain '=': without it, npos + 1
            // wraps to 0, the name is empty and the whole environment would be erased.
            const std::string name = replacement.substr(0, replacement.find('=') + 1);
            std::erase_if(start.environment, [&](const std::string& v) { return v.starts_with(name); });
            start.environment.push_back(replacement);
        }
        start.directory = fixture_.home();
        return run_program(start);
    }

    // Opens `target` and waits for its application to have started.
    void open(const std::string& target, const std::vector<std::string>& environment = {}) const {
        // A name of its own for each opening, because a record left by an earlier one would
        // satisfy the wait below at once. A failed ASSERT here returns from this method only; the
        // calling test goes on.
        const std::string records = record_dir(fixture_, "open-" + std::to_string(++runs_));
        const ProgramRun run = trovex({"open", target}, records, environment);
        ASSERT_EQ(run.exit_status, 0) << run.error;
        // The exit status is 0 even when the list could not be updated, so only an empty error
        // output tells that nothing went wrong with recording.
        ASSERT_EQ(run.error, "");
        ASSERT_TRUE(wait_for_record(records, 10s));
    }

    // The compiled schema of the privacy settings in a directory of its own, with these defaults.
    std::string privacy_schema(const std::string& remember, int max_age_days) const {
        // The counter is shared with `open`, so numbers are distinct but have gaps: in the privacy
        // test the first case uses schema-1 and then open-2.
        const std::string directory = fixture_.root() + "/schema-" + std::to_string(++runs_);
        // `write_file` takes a path below the fixture's root, so the root and its slash are cut
        // off: with root "/r", "/r/schema-1" becomes "schema-1".
        fixture_.write_file(directory.substr(fixture_.root().size() + 1) + "/privacy.gschema.xml",
                            "<schemalist><schema id=\"org.gnome.desktop.privacy\" path=\"/org/gnome/desktop/privacy/\">"
                            "<key name=\"remember-recent-files\" type=\"b\"><default>" + remember + "</default></key>"
                            "<key name=\"recent-files-max-age\" type=\"i\"><default>" + std::to_string(max_age_days) +
                            "</default></key></schema></schemalist>");
        // GSettings reads only the compiled form of a schema directory. EXPECT is used because
        // ASSERT cannot return from a method that yields a value.
        const ProgramRun compiled = run_program({{GLIB_COMPILE_SCHEMAS, directory}, {}, "/"});
        EXPECT_EQ(compiled.exit_status, 0) << compiled.error;
        return directory;
    }

    const DesktopFixture fixture_;
    // Not guarded against threads: the simultaneous test calls `trovex` directly, which does not
    // touch it.
    mutable int runs_ = 0;
};

// The list as GLib reads it.
struct List {
    // Must stay declared before `loaded`, whose initialiser already uses it.
    GBookmarkFile* file = g_bookmark_file_new();
    bool loaded;
    // A missing or malformed list gives `loaded` false and no exception; tests check it before
    // they trust a lookup.
    explicit List(const std::string& path) : loaded(g_bookmark_file_load_from_file(file, path.c_str(), nullptr)) {}
    ~List() { g_bookmark_file_free(file); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    std::string uri_of(const std::string& path) const {
        g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        return uri;
    }
    bool has(const std::string& uri) const { return g_bookmark_file_has_item(file, uri.c_str()); }
    int size() const { return g_bookmark_file_get_size(file); }
};

TEST_F(RecentRecording, OpenAddsTheFileWithItsTypeAndApplicationAsGtkDoes) {
    const std::string pdf = fixture_.home() + "/doc.pdf";
    // The query has to come before any opening, while there is no list, so that the file's mere
    // existence would betray a recording.
    ASSERT_EQ(trovex({"query", pdf}, record_dir(fixture_, "query")).exit_status, 0);
    EXPECT_FALSE(file_exists(list_path())) << "query recorded";

    const auto before = g_get_real_time();
    open(pdf);
    open(pdf);
    open("https://example.org/");
    const List list(list_path());
    ASSERT_TRUE(list.loaded);
    // Three openings but two items: the second opening of the PDF raises its count to 2 instead of
    // adding another entry.
    EXPECT_EQ(list.size(), 2);
    const std::string uri = list.uri_of(pdf);
    ASSERT_TRUE(list.has(uri));
    g_autofree gchar* type = g_bookmark_file_get_mime_type(list.file, uri.c_str(), nullptr);
    EXPECT_STREQ(type, "application/pdf");
    g_autofree gchar* exec = nullptr;
    guint count = 0;
    GDateTime* stamp = nullptr;
    ASSERT_TRUE(g_bookmark_file_get_application_info(list.file, uri.c_str(), "PDF Viewer", &exec, &count, &stamp,
                                                     nullptr));
    // GLib gives the Exec line with the file put in for its %f.
    EXPECT_EQ(exec, desktop_fixture::recording_application() + " pdf-viewer " + pdf);
    EXPECT_EQ(count, 2u);
    // `before` is in microseconds and is cut down to whole seconds, so an opening within the same
    // second still passes: 5900000 becomes 5, and a stamp of 5 is enough.
    EXPECT_GE(g_date_time_to_unix(g_bookmark_file_get_modified_date_time(list.file, uri.c_str(), nullptr)),
              before / G_USEC_PER_SEC);
    // An address is recorded as it was given; its type is not known without reading it.
    g_autofree gchar* address_type = g_bookmark_file_get_mime_type(list.file, "https://example.org/", nullptr);
    EXPECT_STREQ(address_type, "application/octet-stream");
    EXPECT_TRUE(g_bookmark_file_has_application(list.file, "https://example.org/", "Browser", nullptr));
}

TEST_F(RecentRecording, NoRecentRecordsNothing) {
    const std::string records = record_dir(fixture_, "no-recent");
    const ProgramRun run = trovex({"open", "--no-recent", fixture_.home() + "/doc.pdf"}, records);
    EXPECT_EQ(run.exit_status, 0) << run.error;
    // The missing list means something only once the application is known to have started.
    ASSERT_TRUE(wait_for_record(records, 10s));
    EXPECT_FALSE(file_exists(list_path()));
}

TEST_F(RecentRecording, ANewListIsTheUsersAloneInADirectoryOfTheirsAlone) {
    const std::string data_home = fixture_.root() + "/new/data";
    open(fixture_.home() + "/doc.pdf", {"XDG_DATA_HOME=" + data_home});
    struct stat list {};
    struct stat directory {};
    ASSERT_EQ(stat((data_home + "/recently-used.xbel").c_str(), &list), 0);
    ASSERT_EQ(stat(data_home.c_str(), &directory), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the comparison
    // is with the exact mode. A file made as 0666 under the common umask 022 would show 0644 and
    // fail.
    EXPECT_EQ(list.st_mode & 07777, 0600u);
    EXPECT_EQ(directory.st_mode & 07777, 0700u);
}

TEST_F(RecentRecording, HonoursTheDesktopsPrivacySettings) {
    // One item used long ago, to see which ages are kept.
    const std::string old_uri = "file:///old/report.pdf";
    fixture_.write_file(list_path().substr(fixture_.root().size() + 1),
                        "<?xml version=\"1.0\"?><xbel version=\"1.0\" "
                        "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\">"
                        "<bookmark href=\"" + old_uri + "\" added=\"2001-01-01T00:00:00Z\" "
                        "modified=\"2001-01-01T00:00:00Z\" visited=\"2001-01-01T00:00:00Z\"><info>"
                        "<metadata owner=\"http://freedesktop.org\"><bookmark:applications>"
                        "<bookmark:application name=\"Old\" exec=\"old %u\" modified=\"2001-01-01T00:00:00Z\" count=\"1\"/>"
                        "</bookmark:applications></metadata></info></bookmark></xbel>");
    const std::string original = read_file(list_path());
    // An age of 0 days turns recording off and leaves the old item alone, just as `false` does.
    // With 30 days the opening is recorded and the item from 2001 is dropped in the same update;
    // -1 sets no limit, so both stay.
    const struct {
        const char* remember;
        int max_age_days;
        bool recorded;
        bool old_kept;
    } cases[] = {
        {"false", -1, false, true},
        {"true", 0, false, true},
        {"true", 30, true, false},
        {"true", -1, true, true},
    };
    const std::string pdf = fixture_.home() + "/doc.pdf";
    for (const auto& c : cases) {
        const std::string case_name = std::string(c.remember) + " " + std::to_string(c.max_age_days);
        // Starts each case from the same list, or what one case added or dropped would decide the
        // next.
        fixture_.write_file(list_path().substr(fixture_.root().size() + 1), original);
        // The memory backend starts without stored values, so the schema's defaults are the
        // settings in force, whatever the user running the tests has set.
        open(pdf, {"GSETTINGS_BACKEND=memory", "GSETTINGS_SCHEMA_DIR=" + privacy_schema(c.remember, c.max_age_days)});
        const List list(list_path());
        ASSERT_TRUE(list.loaded) << case_name;
        EXPECT_EQ(list.has(list.uri_of(pdf)), c.recorded) << case_name;
        EXPECT_EQ(list.has(old_uri), c.old_kept) << case_name;
        if (!c.recorded) {
            EXPECT_EQ(read_file(list_path()), original) << case_name;
        }
    }
}

TEST_F(RecentRecording, AListThatCannotBeUsedIsLeftAsItWasAndTheOpeningSucceeds) {
    const std::string head = "<?xml version=\"1.0\"?><xbel version=\"1.0\">";
    // The last two contents are empty because their lists get their nature below, by `truncate`
    // and `mkfifo`.
    const struct {
        const char* name;
        std::string content;
        std::string reason;
    } cases[] = {
        {"garbage", "not a list <<<", "Error on line 1 char 1: Document must begin with an element (e.g. <book>)"},
        {"duplicate", head + "<bookmark href=\"file:///a\"/><bookmark href=\"file:///a\"/></xbel>",
         "A bookmark for URI \xE2\x80\x9C" "file:///a\xE2\x80\x9D already exists"},
        {"huge", "", "larger than 16 MiB"},
        {"fifo", "", "not a regular file but a FIFO"},
    };
    for (const auto& c : cases) {
        const std::string data_home = fixture_.root() + "/" + c.name;
        const std::string list = data_home + "/recently-used.xbel";
        mkdir(data_home.c_str(), 0700);
        if (std::string_view(c.name) == "fifo") {
            // A plain open for reading would wait here for a writer that does not come, so that
            // the run ends at all is part of what is tested.
            ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
        } else {
            fixture_.write_file(std::string(c.name) + "/recently-used.xbel", c.content);
            if (std::string_view(c.name) == "huge") {
                // Extends the empty file to 16777217 bytes, one more than 16 MiB, without writing
                // any data.
                ASSERT_EQ(truncate(list.c_str(), 16 * 1024 * 1024 + 1), 0);
            }
        }
        struct stat before {};
        ASSERT_EQ(stat(list.c_str(), &before), 0);
        const std::string records = record_dir(fixture_, c.name);
        const ProgramRun run = trovex({"open", fixture_.home() + "/doc.pdf"}, records, {"XDG_DATA_HOME=" + data_home});
        EXPECT_EQ(run.exit_status, 0) << c.name;
        EXPECT_EQ(run.error, "trovex: opened, but the list of recent files " + list + " was left as it was: " +
                                 c.reason + "\n")
            << c.name;
        EXPECT_TRUE(wait_for_record(records, 10s)) << c.name;
        struct stat after {};
        ASSERT_EQ(stat(list.c_str(), &after), 0);
        // A new file renamed over the list would have another inode; writing into the old one
        // would change its modification time.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.name;
        // Reading the FIFO would block, and the huge list holds zero bytes rather than the empty
        // `content`.
        if (S_ISREG(after.st_mode) && std::string_view(c.name) != "huge") {
            EXPECT_EQ(read_file(list), c.content) << c.name;
        }
    }
}

TEST_F(RecentRecording, OpeningsAtTheSameMomentAllEndUpInTheList) {
    constexpr int OPENINGS = 8;
    std::vector<std::string> files;
    for (int k = 0; k < OPENINGS; ++k) {
        files.push_back(fixture_.home() + "/together-" + std::to_string(k) + ".pdf");
        fixture_.write_file(files.back().substr(fixture_.root().size() + 1), "%PDF-1.4\n");
    }
    std::vector<std::future<ProgramRun>> runs;
    for (int k = 0; k < OPENINGS; ++k) {
        // Made here, before the thread starts, and captured by value together with the file's
        // name, so the threads share only the constant fixture.
        const std::string records = record_dir(fixture_, "together-" + std::to_string(k));
        // The async policy gives each run its own thread at once; under the default one a run
        // could be put off until `get`, and the openings might follow one another.
        runs.push_back(std::async(std::launch::async, [this, records, file = files[k]] {
            return trovex({"open", file}, records);
        }));
    }
    // Waits for all the runs before the list is read. If two of them read the same old list and
    // each wrote back its own addition, the later write would lose the other's file, which the
    // last loop would show.
    for (auto& run : runs) {
        const ProgramRun ended = run.get();
        EXPECT_EQ(ended.exit_status, 0) << ended.error;
        EXPECT_EQ(ended.error, "");
    }
    const List list(list_path());
    ASSERT_TRUE(list.loaded);
    for (const std::string& file : files) EXPECT_TRUE(list.has(list.uri_of(file))) << file;
}

}  // namespace
}  // namespace trovex::opener_utility_testing
