// What a typed text browses, on a tree made here: the entries, their order,
// titles, descriptions, icons and the paths they open.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "browsing/browsing.hpp"
#include "temporary_directory.hpp"

namespace trovex::browsing {
namespace {

using testing_support::TemporaryDirectory;

constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";

// Root reads every directory; this process, one per test, gives that up so that
// an unreadable directory is unreadable. Threads made afterwards inherit it.
void drop_file_privileges() {
    if (geteuid() != 0) return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~mask;
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

// The tree: files, directories, links, hidden, spaced, non-ASCII and non-UTF-8 names.
struct Tree {
    TemporaryDirectory root;

    Tree() {
        for (const char* file : {"notes.txt", "Notes.pdf", "a b.png", "caf\xC3\xA9.txt", "\xC3\x89" "clair.txt",
                                 "\xFF.txt", ".hidden.txt", "$HOME"})
            root.write(file, "x");
        for (const char* directory : {"notebook", "Nova", ".config", "locked"}) root.make_directory(directory);
        root.write("locked/inside.txt", "x");
        for (const auto& [target, link] : {std::pair{"notebook", "note-link"}, {"nowhere", "broken"}, {"loop", "loop"}})
            if (symlink(target, root.file(link).c_str()) != 0) throw std::runtime_error("cannot make a link");
        chmod(root.file("locked").c_str(), 0);
        setenv("HOME", root.path().c_str(), 1);
        setenv("TREE", root.path().c_str(), 1);
    }
    ~Tree() { chmod(root.file("locked").c_str(), 0755); }
};

struct Shown {
    std::string title;
    std::string description;
    std::string icon;
};

bool operator==(const Shown& a, const Shown& b) {
    return a.title == b.title && a.description == b.description && a.icon == b.icon;
}
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "{" << shown.title << ", " << shown.description << ", " << shown.icon << "}";
}

std::chrono::steady_clock::time_point far_deadline() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(10);
}

std::vector<Shown> shown(const std::vector<BrowsedEntry>& entries) {
    std::vector<Shown> out;
    for (const BrowsedEntry& entry : entries) out.push_back({entry.title, entry.description, entry.icon});
    return out;
}

TEST(Browsing, ShowsTheEntriesThatEachTypedTextBrowses) {
    drop_file_privileges();
    const Tree tree;
    const std::string root = tree.root.path();
    Browser browser(DEFAULT_BROWSE_LIMIT, system_directory_reader(), system_type_icons());
    // What is typed after the prefix: "@" stands for the tree's root.
    const struct {
        std::string typed;
        std::vector<Shown> expected;
    } cases[] = {
        // Exact case first, then directories (links to them too) before files, then by folded name.
        {" @/no ",
         {{"note-link/", "@/note-link/", "folder"}, {"notebook/", "@/notebook/", "folder"},
          {"notes.txt", "@/notes.txt", "text-x-generic"}, {"Nova/", "@/Nova/", "folder"},
          {"Notes.pdf", "@/Notes.pdf", "x-office-document"}}},
        // An upper-case letter asks for exact case.
        {"@/No", {{"Nova/", "@/Nova/", "folder"}, {"Notes.pdf", "@/Notes.pdf", "x-office-document"}}},
        {"@/note-", {{"note-link/", "@/note-link/", "folder"}}},
        // The directory keeps the form it was typed in.
        {"~/notes", {{"notes.txt", "~/notes.txt", "text-x-generic"}, {"Notes.pdf", "~/Notes.pdf", "x-office-document"}}},
        {"${TREE}/a", {{"a b.png", "${TREE}/a b.png", "image-x-generic"}}},
        // Hidden names only for a fragment that begins with ".", and never "." or "..".
        {"@/.", {{".config/", "@/.config/", "folder"}, {".hidden.txt", "@/.hidden.txt", "text-x-generic"}}},
        {"@/",
         {{"locked/", "@/locked/", "folder"}, {"note-link/", "@/note-link/", "folder"},
          {"notebook/", "@/notebook/", "folder"}, {"Nova/", "@/Nova/", "folder"},
          {"$HOME", "@/$HOME", "application-x-generic"}, {"a b.png", "@/a b.png", "image-x-generic"},
          {"broken", "@/broken", "application-x-generic"}, {"caf\xC3\xA9.txt", "@/caf\xC3\xA9.txt", "text-x-generic"},
          // É is E with an accent, and sorts as an e.
          {"\xC3\x89" "clair.txt", "@/\xC3\x89" "clair.txt", "text-x-generic"},
          {"loop", "@/loop", "application-x-generic"}, {"Notes.pdf", "@/Notes.pdf", "x-office-document"}, {"notes.txt", "@/notes.txt", "text-x-generic"},
          {std::string(REPLACEMENT) + ".txt", "@/" + std::string(REPLACEMENT) + ".txt", "text-x-generic"}}},
        // Non-ASCII letters fold too; an upper-case one asks for exact case.
        {"@/\xC3\xA9", {{"\xC3\x89" "clair.txt", "@/\xC3\x89" "clair.txt", "text-x-generic"}}},
        {"@/CAF\xC3\x89", {}},
        // Nothing to list, or nothing absolute to browse.
        {"@/locked/", {}},
        {"@/missing/x", {}},
        {"@/loop/", {}},
        {"@/notes.txt/", {}},
        {"relative/no", {}},
        {"https://example.org/", {}},
        {"$TROVEX_TEST_UNSET/x", {}},
        {"@/" + std::string(300, 'x') + "/", {}},
    };
    for (const auto& test : cases) {
        std::string typed = test.typed;
        for (std::size_t at; (at = typed.find('@')) != std::string::npos;) typed.replace(at, 1, root);
        std::vector<Shown> expected = test.expected;
        for (Shown& entry : expected)
            if (entry.description.starts_with('@')) entry.description.replace(0, 1, root);
        EXPECT_EQ(shown(browser.entries_for(typed, far_deadline())), expected) << test.typed;
    }
}

TEST(Browsing, EntriesOpenTheirPathsByteForByte) {
    const Tree tree;
    Browser browser(DEFAULT_BROWSE_LIMIT, system_directory_reader(), system_type_icons());
    std::vector<std::string> paths;
    for (const BrowsedEntry& entry : browser.entries_for("~/", far_deadline())) paths.push_back(entry.path);
    const std::string root = tree.root.path();
    EXPECT_NE(std::find(paths.begin(), paths.end(), root + "/$HOME"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), root + "/\xFF.txt"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), root + "/notebook"), paths.end());
}

TEST(Browsing, ShowsAtMostTheLimit) {
    const Tree tree;
    Browser browser(2, system_directory_reader(), system_type_icons());
    const std::vector<Shown> entries = shown(browser.entries_for("~/no", far_deadline()));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "note-link/");
    EXPECT_EQ(entries[1].title, "notebook/");
}

// A directory large enough for its listing to be searched, once its search is
// made in the background, shows what it showed before.
TEST(Browsing, ALargeDirectoryShowsTheSameWhileItsSearchIsMade) {
    const TemporaryDirectory root;
    for (int k = 0; k < 1200; ++k) {
        const std::string number = std::to_string(k);
        root.write((k % 2 == 0 ? "Screenshot " : "screen-") + number + ".png", "");
        if (k % 100 == 0) root.make_directory("caf\xC3\xA9-" + number);
        if (k % 100 == 1) root.write("cafe\xCC\x81-" + number + ".txt", "");
    }
    struct stat status;
    ASSERT_EQ(stat(root.path().c_str(), &status), 0);
    const timespec an_hour_back[2] = {status.st_atim, {status.st_mtim.tv_sec - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, root.path().c_str(), an_hour_back, 0), 0);

    Browser browser(DEFAULT_BROWSE_LIMIT, system_directory_reader(), system_type_icons());
    const std::vector<std::string> fragments = {"", "s", "screen", "Screenshot 1", "caf\xC3\xA9", "Cafe\xCC\x81"};
    std::vector<std::vector<Shown>> first;
    for (const std::string& fragment : fragments)
        first.push_back(shown(browser.entries_for(root.path() + "/" + fragment, far_deadline())));
    EXPECT_EQ(first[3].size(), DEFAULT_BROWSE_LIMIT);
    EXPECT_EQ(first[4].size(), 24u);
    for (int round = 0; round < 50; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (std::size_t k = 0; k < fragments.size(); ++k)
            ASSERT_EQ(shown(browser.entries_for(root.path() + "/" + fragments[k], far_deadline())), first[k])
                << fragments[k] << ", round " << round;
    }
}

TEST(Browsing, WithoutGioTheIconsAreTheFallbacks) {
    const Tree tree;
    const TypeIcons no_gio("libtrovex-test-no-such-gio.so.0");
    EXPECT_FALSE(no_gio.loaded());
    Browser browser(DEFAULT_BROWSE_LIMIT, system_directory_reader(), no_gio);
    const std::vector<Shown> entries = shown(browser.entries_for("~/note", far_deadline()));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].icon, "folder");
    EXPECT_EQ(entries[2].icon, "application-x-generic");
}

}  // namespace
}  // namespace trovex::browsing
