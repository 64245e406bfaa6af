// The recent files as results, on files made here and a list that GLib wrote:
// which entries each typed text shows, in what order and how; that the list is
// read again only when it changes; and that a list being parsed holds no query
// past its deadline and is parsed once however many queries come.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "glib_written_list.hpp"
#include "png_fixture.hpp"
#include "recent/glib_bookmarks.hpp"
#include "recent/recent_files.hpp"
#include "temporary_directory.hpp"
#include "thumbnails/glib_names.hpp"

namespace trovex::recent {
namespace {

using browsing::BrowsedEntry;
using browsing::system_type_icons;
using std::chrono::steady_clock;
using testing_support::TemporaryDirectory;

constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";

steady_clock::time_point far_deadline() { return steady_clock::now() + std::chrono::seconds(10); }

ListParser glib_parser() {
    const GlibBookmarks& glib = system_glib_bookmarks();
    return [&glib](std::string_view bytes) { return glib.local_files(bytes); };
}

// A home with files, some of them in the list, and one file of the list gone.
struct Home {
    TemporaryDirectory root;
    std::string list = root.file("recently-used.xbel");

    Home() {
        for (const char* file : {"notes.txt", "Return 2024.pdf", "caf\xC3\xA9.txt", "\xC3\x89t\xC3\xA9.txt", "\xFF.txt",
                                 "never-opened.txt"})
            root.write(file, "x");
        root.make_directory("docs");
        root.write("docs/return-draft.txt", "x");
        write_list(0);
    }

    // The list, its times `shift` seconds later.
    void write_list(std::int64_t shift) const {
        const std::string home = root.path();
        root.write("recently-used.xbel",
                   glib_written_list({{home + "/notes.txt", 1'700'000'000 + shift},
                                      {home + "/Return 2024.pdf", 1'700'000'900 + shift},
                                      {home + "/gone.txt", 1'700'000'800 + shift},
                                      {home + "/docs", 1'700'000'700 + shift},
                                      {home + "/docs/return-draft.txt", 1'700'000'600 + shift},
                                      {home + "/caf\xC3\xA9.txt", 1'700'000'500 + shift},
                                      {home + "/\xC3\x89t\xC3\xA9.txt", 1'700'000'400 + shift},
                                      {home + "/\xFF.txt", 1'700'000'300 + shift}}));
    }

    RecentFiles recent_files(std::size_t limit = 30, ListParser parse = glib_parser(),
                             std::unique_ptr<thumbnails::ThumbnailIcons> thumbnails = nullptr) const {
        return RecentFiles(list, std::move(parse), limit, system_type_icons(), root.path(), std::move(thumbnails));
    }
};

struct Shown {
    std::string title;
    std::string description;
    std::string icon;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "{" << shown.title << ", " << shown.description << ", " << shown.icon << "}";
}

std::vector<Shown> shown(const std::vector<BrowsedEntry>& entries) {
    std::vector<Shown> out;
    for (const BrowsedEntry& entry : entries) out.push_back({entry.title, entry.description, entry.icon});
    return out;
}

TEST(RecentFiles, ShowsTheFilesThatEachTypedTextAsksFor) {
    const Home home;
    RecentFiles recent = home.recent_files();
    const Shown notes{"notes.txt", "~/notes.txt", "text-x-generic"};
    const Shown ret{"Return 2024.pdf", "~/Return 2024.pdf", "x-office-document"};
    const Shown docs{"docs/", "~/docs/", "folder"};
    const Shown draft{"return-draft.txt", "~/docs/return-draft.txt", "text-x-generic"};
    const Shown cafe{"caf\xC3\xA9.txt", "~/caf\xC3\xA9.txt", "text-x-generic"};
    const Shown ete{"\xC3\x89t\xC3\xA9.txt", "~/\xC3\x89t\xC3\xA9.txt", "text-x-generic"};
    const Shown bad{std::string(REPLACEMENT) + ".txt", "~/" + std::string(REPLACEMENT) + ".txt", "text-x-generic"};
    const struct {
        std::string typed;
        std::vector<Shown> expected;
    } cases[] = {
        // The prefix alone: newest first, the gone file left out.
        {"", {ret, docs, draft, cafe, ete, bad, notes}},
        {"   ", {ret, docs, draft, cafe, ete, bad, notes}},
        // Each word somewhere in the name, in smart case.
        {" ret", {ret, draft}},
        {"Ret", {ret}},
        {"RET", {}},
        {"2024 ret", {ret}},
        {"ret 2025", {}},
        {"draft\tret", {draft}},
        {"\xC3\xA9t\xC3\xA9", {ete}},          // folded: "été" finds "Été"
        {"\xC3\x89t\xC3\xA9", {ete}},          // exact: "Été"
        {"\xC3\x89T\xC3\x89", {}},             // exact: "ÉTÉ" is not there
        {"caf\xC3\xA9", {cafe}},
        {".TXT", {}},
        {"\xFF", {bad}},  // the bytes that are not UTF-8, as they are
        // Names only: a directory's name is not in its files' names.
        {"docs", {docs}},
        {"gone", {}},
        // A path browses instead.
        {"~/", {}},
        {"~/ret", {}},
        {home.root.path() + "/", {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(shown(recent.entries_for(test.typed, far_deadline())), test.expected) << test.typed;
}

// A valid thumbnail in the cache is the icon of its file; the others keep their type's.
TEST(RecentFiles, ShowsAFilesThumbnailAsItsIcon) {
    Home home;
    for (const char* folder : {"thumbnails", "thumbnails/normal"}) home.root.make_directory(folder);
    const std::string pdf = home.root.file("Return 2024.pdf");
    struct stat status {};
    ASSERT_EQ(::stat(pdf.c_str(), &status), 0);
    const auto name = thumbnails::system_glib_names().thumbnail_name(pdf);
    ASSERT_TRUE(name);
    const std::string thumbnail = home.root.file("thumbnails/normal/" + name->md5 + ".png");
    home.root.write("thumbnails/normal/" + name->md5 + ".png",
                    thumbnails_testing::thumbnail_png(
                        {{"Thumb::URI", name->uri}, {"Thumb::MTime", std::to_string(status.st_mtim.tv_sec)}}));
    RecentFiles recent = home.recent_files(3, glib_parser(),
                                           std::make_unique<thumbnails::ThumbnailIcons>(
                                               home.root.file("thumbnails"), thumbnails::system_glib_names(), nullptr));
    EXPECT_EQ(shown(recent.entries_for("", far_deadline())),
              (std::vector<Shown>{{"Return 2024.pdf", "~/Return 2024.pdf", thumbnail},
                                  {"docs/", "~/docs/", "folder"},
                                  {"return-draft.txt", "~/docs/return-draft.txt", "text-x-generic"}}));
}

TEST(RecentFiles, OpensEachByItsOwnBytesAndShowsAtMostTheLimit) {
    const Home home;
    RecentFiles recent = home.recent_files(3);
    const std::vector<BrowsedEntry> entries = recent.entries_for("", far_deadline());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, home.root.file("Return 2024.pdf"));
    EXPECT_EQ(entries[1].path, home.root.file("docs"));
    const std::vector<BrowsedEntry> bad = recent.entries_for("\xFF", far_deadline());
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].path, home.root.file("\xFF.txt"));
}

TEST(RecentFiles, OutsideTheHomeTheWholePathIsShown) {
    const Home home;
    RecentFiles recent(home.list, glib_parser(), 30, system_type_icons(), "/nonexistent-home");
    const std::vector<BrowsedEntry> entries = recent.entries_for("notes", far_deadline());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].description, home.root.file("notes.txt"));
}

TEST(RecentFiles, ReadsTheListAgainOnlyWhenItsFileChanges) {
    const Home home;
    RecentFiles recent = home.recent_files();
    ASSERT_EQ(recent.entries_for("", far_deadline()).size(), 7u);
    recent.entries_for("ret", far_deadline());
    recent.entries_for("", far_deadline());
    EXPECT_EQ(recent.readings(), 1u);

    // GLib writes a new file and renames it over the list.
    const std::string replacement = home.root.file("replacement.xbel");
    std::rename(home.list.c_str(), replacement.c_str());
    home.write_list(0);
    EXPECT_EQ(recent.entries_for("", far_deadline()).size(), 7u);
    EXPECT_EQ(recent.readings(), 2u);

    // A list that cannot be parsed shows nothing, and is not parsed again for each query.
    home.root.write("recently-used.xbel", "<garbage");
    EXPECT_TRUE(recent.entries_for("", far_deadline()).empty());
    EXPECT_TRUE(recent.entries_for("", far_deadline()).empty());
    EXPECT_EQ(recent.readings(), 3u);

    // Written again in place, with other times: another size and modification time.
    home.write_list(86'400 * 365);
    EXPECT_EQ(recent.entries_for("", far_deadline()).size(), 7u);
    EXPECT_EQ(recent.readings(), 4u);

    // No list at all: nothing, and nothing to read.
    std::remove(home.list.c_str());
    EXPECT_TRUE(recent.entries_for("", far_deadline()).empty());
    EXPECT_TRUE(recent.entries_for("", far_deadline()).empty());
    EXPECT_EQ(recent.readings(), 5u);
}

// GLib's parser, held back until let go.
class HeldParser {
public:
    ListParser parser() {
        return [this](std::string_view bytes) {
            {
                std::unique_lock lock(lock_);
                ++parses_;
                let_go_.wait(lock, [&] { return !held_; });
            }
            return system_glib_bookmarks().local_files(bytes);
        };
    }
    void let_go() {
        const std::lock_guard lock(lock_);
        held_ = false;
        let_go_.notify_all();
    }
    int parses() {
        const std::lock_guard lock(lock_);
        return parses_;
    }

private:
    std::mutex lock_;
    std::condition_variable let_go_;
    bool held_ = true;
    int parses_ = 0;
};

TEST(RecentFiles, AListBeingParsedHoldsNoQueryPastItsDeadlineAndIsParsedOnce) {
    const Home home;
    HeldParser held;
    RecentFiles recent = home.recent_files(30, held.parser());
    for (const char* typed : {"", "r", "re", "ret"})
        EXPECT_TRUE(recent.entries_for(typed, steady_clock::now() + browsing::LISTING_WAIT).empty()) << typed;
    EXPECT_EQ(held.parses(), 1);

    held.let_go();
    EXPECT_EQ(shown(recent.entries_for("ret", far_deadline())).size(), 2u);
    EXPECT_EQ(held.parses(), 1);
}

}  // namespace
}  // namespace trovex::recent
