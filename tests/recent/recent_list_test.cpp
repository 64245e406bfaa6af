// Reading the desktop's list: the local files of a list that GLib wrote and of
// a hand-made one with odd entries, newest first and each once; the lists GLib
// refuses as a whole; and the bounds of the reading.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include "glib_written_list.hpp"
#include "recent/glib_bookmarks.hpp"
#include "recent/recent_list.hpp"
#include "temporary_directory.hpp"

namespace trovex::recent {
namespace {

using testing_support::TemporaryDirectory;

// Writes lists to disk, or takes a prepared one, and checks the parts of the ListReading that
// read_recent_list returns: the list, the problem and the identity. The parser is an argument, so
// the content tests pass GLib's, while the bounds test passes one that counts its calls. The GLib
// parser made here holds a reference to the GlibBookmarks object, which must therefore outlive it.
ListParser glib_parser() {
    const GlibBookmarks& glib = system_glib_bookmarks();
    return [&glib](std::string_view bytes) { return glib.local_files(bytes); };
}

// A reading without a list gives no paths, so a failed reading shows up as a plain mismatch
// instead of a null dereference.
std::vector<std::string> paths_of(const ListReading& reading) {
    std::vector<std::string> paths;
    if (reading.list)
        for (std::size_t k = 0; k < reading.list->size(); ++k) paths.push_back(reading.list->path(k));
    return paths;
}

TEST(RecentList, ReadsTheLocalFilesOfAListThatGlibWrote) {
    // Without a usable GLib the rest would mean nothing, so the test stops here. The message is
    // evaluated only on failure, when the optional does hold a reason.
    ASSERT_FALSE(system_glib_bookmarks().problem()) << *system_glib_bookmarks().problem();
    const TemporaryDirectory directory;
    // The entries are deliberately not in order of time: old.txt is written first but has the
    // smallest time, 1'600'000'000, and so must come last.
    directory.write("recently-used.xbel", glib_written_list({{"/home/ana/old.txt", 1'600'000'000},
                                                             {"/home/ana/caf\xC3\xA9 & co.pdf", 1'700'000'200},
                                                             {"/home/ana/\xFF.txt", 1'700'000'100},
                                                             {"/home/ana/docs", 1'700'000'000}}));
    const ListReading reading = read_recent_list(directory.file("recently-used.xbel"), glib_parser());
    EXPECT_FALSE(reading.problem);
    EXPECT_TRUE(reading.identity);
    // The byte \xFF is not UTF-8. It is percent-escaped in the address inside the list and must
    // come back as the same single byte.
    EXPECT_EQ(paths_of(reading), (std::vector<std::string>{"/home/ana/caf\xC3\xA9 & co.pdf", "/home/ana/\xFF.txt",
                                                           "/home/ana/docs", "/home/ana/old.txt"}));
    // The name is the last component of the path, and index 0 is the newest entry.
    EXPECT_EQ(reading.list->name(0), "caf\xC3\xA9 & co.pdf");
}

TEST(RecentList, KeepsOnlyLocalFilesOfAnOddListEachOnceAtItsNewestUse) {
    const ListReading reading = read_recent_list(ODD_ENTRIES_LIST, glib_parser());
    // An entry that is left out is not a problem of the list; the others are still given.
    EXPECT_FALSE(reading.problem);
    // Left out: https:, mailto: and trash: addresses, a file of another machine,
    // an escaped "/" or NUL, and "/" itself; twice.txt is there by three addresses.
    EXPECT_EQ(paths_of(reading),
              (std::vector<std::string>{"/odd/caf\xC3\xA9 & more.txt", "/odd/same-second.txt", "/odd/twice.txt",
                                        "/odd/\xFF\xFE.txt", "/odd/plain.txt"}));
}

TEST(RecentList, AListThatGlibRefusesGivesNoFilesAndItsReason) {
    const std::string head = "<?xml version=\"1.0\"?><xbel version=\"1.0\">";
    // Each content breaks one thing. The first has two well-formed bookmarks, and it is the
    // repeated address that makes GLib refuse the list.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"duplicate addresses", head + "<bookmark href=\"file:///a\"/><bookmark href=\"file:///a\"/></xbel>"},
        {"garbage", "this is not XML at all <<<"},
        {"cut short", head + "<bookmark href=\"file:///a\"/>"},
        {"not UTF-8", head + "<bookmark href=\"file:///\xFF\"/></xbel>"},
        {"a bad time", head + "<bookmark href=\"file:///a\" modified=\"yesterday\"/></xbel>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        const TemporaryDirectory directory;
        directory.write("list", c.content);
        const ListReading reading = read_recent_list(directory.file("list"), glib_parser());
        EXPECT_TRUE(reading.problem) << c.name;
        // A refused list is null rather than empty: even the valid bookmark before the cut is not
        // given.
        EXPECT_EQ(reading.list, nullptr) << c.name;
        EXPECT_TRUE(reading.identity) << c.name;  // so that the same version is not read again
    }
}

TEST(RecentList, ReadsWithinBoundsAndNeverWaitsOnAFifo) {
    const TemporaryDirectory directory;
    const std::string huge = directory.file("huge");
    directory.write("huge", "");
    // One byte over the limit is the smallest size that must be refused. Extending the file with
    // truncate gets there without writing the content.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(LIST_SIZE_LIMIT) + 1), 0);
    const std::string fifo = directory.file("fifo");
    // Nothing ever opens the other end, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int parses = 0;
    // The count must stay at zero, which shows that both files are refused before their content
    // reaches a parser.
    const ListParser counting = [&](std::string_view) {
        ++parses;
        return std::variant<ParsedList, std::string>(ParsedList{});
    };

    EXPECT_EQ(read_recent_list(huge, counting).problem, "larger than 16 MiB");
    auto fifo_reading = std::async(std::launch::async, [&] { return read_recent_list(fifo, counting); });
    ASSERT_EQ(fifo_reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(fifo_reading.get().problem, "not a regular file but a FIFO");
    // A missing file is an ordinary state: there is no list but also no problem, and the absent
    // identity sets it apart from a refused list.
    const ListReading missing = read_recent_list(directory.file("missing"), counting);
    EXPECT_FALSE(missing.identity);
    EXPECT_FALSE(missing.problem);
    EXPECT_EQ(missing.list, nullptr);
    EXPECT_EQ(parses, 0);
}

TEST(RecentList, WithoutGlibThereIsAReason) {
    // The constructor does not throw when the library cannot be loaded. It keeps a reason, which
    // has to name the library that was asked for.
    const GlibBookmarks missing("libtrovex-test-no-such-glib.so.0");
    ASSERT_TRUE(missing.problem());
    EXPECT_NE(missing.problem()->find("libtrovex-test-no-such-glib.so.0"), std::string::npos);
}

}  // namespace
}  // namespace trovex::recent
