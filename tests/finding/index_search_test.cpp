// The search of an index: the order that looking at every entry closely gives,
// its order where only names and paths can tell entries apart, a damaged index
// found out while searching, and a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "finding/entry_ranking.hpp"
#include "finding/index_search.hpp"
#include "finding/name_order.hpp"
#include "finding/word_occurrence.hpp"
#include "search_fixture.hpp"

namespace trovex::finding {
namespace {

using Clock = std::chrono::steady_clock;
using trovex::testing_support::read_file;
using trovex::testing_support::TemporaryDirectory;
using testing::write_index_of;

// What the search finds, with what is made for an index once it is mapped, or
// as `aids` ask before that.
enum class Aids { All, None, GivingOnly };

std::vector<std::string> found_paths(const name_index::IndexView& view, const std::string& typed,
                                     Clock::time_point deadline = Clock::now() + std::chrono::seconds(10),
                                     Aids aids = Aids::All) {
    const std::optional<IndexOutline> outline = outline_of(view);
    if (!outline) return {"damaged outline"};
    const std::vector<std::uint32_t> giving = names_giving_ascii(view.names());
    // A damaged index has no order: the search finds the damage itself.
    const std::optional<NameOrder> order = NameOrder::of(view);
    const SearchAids made{aids == Aids::None ? nullptr : &giving, aids == Aids::All && order ? &*order : nullptr};
    const SearchOutcome outcome = search_index(view, *outline, made, search_words(typed), 30, deadline);
    if (outcome.damaged) return {"damaged"};
    std::vector<std::string> paths;
    for (const std::uint32_t entry : outcome.entries) {
        std::string path;
        view.append_path(entry, path, true);
        paths.push_back(path);
    }
    return paths;
}

// The class of an entry whose own name holds every word, by the flags of `pick`.
template <class Pick>
std::optional<MatchClass> class_in_name(const std::vector<Occurrence>& own, Pick pick) {
    bool each_at_word_start = true;
    for (const Occurrence& occurrence : own) {
        if (!(pick(occurrence) & IN_NAME)) return std::nullopt;
        each_at_word_start = each_at_word_start && (pick(occurrence) & AT_WORD_START);
    }
    if (pick(own[0]) & AT_NAME_START) return MatchClass::NameStart;
    return each_at_word_start ? MatchClass::WordStarts : MatchClass::InName;
}

// The best entries for `typed` as ranking every entry by its name and its
// directories' names, looked at closely, would find them.
std::vector<std::string> ranked_one_by_one(const name_index::IndexView& view, const std::string& typed,
                                           std::size_t limit) {
    const std::vector<SearchWord> words = search_words(typed);
    OccurrenceFinder finder;
    BestEntries best(view, limit);
    for (std::uint32_t entry = 0; entry < view.entry_count(); ++entry) {
        std::string path;
        view.append_path(entry, path, true);
        const std::string name(view.entry(entry)->name);
        const auto depth = static_cast<std::uint8_t>(std::count(path.begin(), path.end(), '/') + 1);
        const bool not_directory = view.kind(entry) != name_index::EntryKind::Directory;
        const auto length = static_cast<std::uint8_t>(name.size());
        std::vector<Occurrence> own;
        for (const SearchWord& word : words) own.push_back(finder.find(name, word.forms));
        if (const auto match_class = class_in_name(own, [](const Occurrence& o) { return o.matching; })) {
            const bool inexact = class_in_name(own, [](const Occurrence& o) { return o.exact; }) != match_class;
            best.consider({*match_class, inexact, not_directory, depth, length, entry});
            continue;
        }
        // Each word in its own name or in one of its directories' names.
        bool in_path = true, exact = true;
        for (std::size_t word = 0; word < words.size(); ++word) {
            bool held = own[word].matching & IN_NAME, held_exactly = own[word].exact & IN_NAME;
            for (std::size_t from = 0, slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1) {
                const Occurrence above = finder.find(path.substr(from, slash - from), words[word].forms);
                held = held || (above.matching & IN_NAME);
                held_exactly = held_exactly || (above.exact & IN_NAME);
            }
            in_path = in_path && held;
            exact = exact && held_exactly;
        }
        if (in_path) best.consider({MatchClass::InPath, !exact, not_directory, depth, length, entry});
    }
    std::vector<std::string> paths;
    for (const std::uint32_t entry : best.take_in_order()) {
        std::string path;
        view.append_path(entry, path, true);
        paths.push_back(path);
    }
    return paths;
}

// The search's shortcuts (the names that begin with a word found in the order
// of names, the pass over the bytes, the few names outside ASCII looked at
// beyond them, or all of them until those are known, only names' starts once
// those alone can be kept, ranks told before records are read, the other words
// of a text looked for in the names of its rarest word's) find what looking at
// every entry finds.
TEST(IndexSearch, FindsWhatLookingAtEveryEntryFinds) {
    const std::vector<std::string> beginnings = {"", "my-", "old", "x", "Re ", "\xef\xac\x81", "\xc3\xa9t\xc3\xa9-",
                                                 "Stra\xc3\x9f" "e-", "\xe2\x84\xaa", "\xe6\x9d\xb1"};
    const std::vector<std::string> stems = {"notes", "Notes", "report", "file", "index", "elvin", "strasse",
                                            "caf\xc3\xa9", "cafe\xcc\x81", "invoice", "Info"};
    const std::vector<std::string> endings = {".txt", "", "-2", "Info.md", " in", "\xc3\xa9"};
    // A directory whose form begins with "aafiz" through its ligature, found after
    // enough names that begin with it and rank below it.
    std::vector<std::string> paths = {"root/", "root/sub/", "root/sub/aa\xef\xac\x81z/"};
    for (int file = 0; file < 40; ++file) paths.push_back("root/AAFIZ-" + std::to_string(file));
    // Names alike far past their eighth byte, told apart only further on.
    paths.push_back("root/shots/");
    for (int shot = 0; shot < 50; ++shot)
        for (const char* series : {"a", "b"}) paths.push_back("root/shots/Screenshot_2024_" + std::string(series) + std::to_string(shot));
    std::uint32_t state = 7;
    const auto pick = [&state](const std::vector<std::string>& from) {
        state = state * 1103515245u + 12345u;
        return from[(state >> 16) % from.size()];
    };
    for (int directory = 0; directory < 12; ++directory) {
        const std::string below = "root/" + pick(stems) + std::to_string(directory) + "/";
        paths.push_back(below);
        for (int file = 0; file < 160; ++file) {
            const std::string name = pick(beginnings) + pick(stems) + pick(endings) + std::to_string(file);
            paths.push_back(below + (file % 40 == 0 ? name + "/" : name));
        }
    }
    const TemporaryDirectory tree;
    write_index_of(tree, paths, tree.file("index"));
    auto mapped = name_index::MappedIndex::open(tree.file("index"));
    const auto& view = std::get<name_index::MappedIndex>(mapped).view();
    for (const char* word : {"notes", "Notes", "in", "file", "kelvin", "strasse", "caf", "cafe", "caf\xc3\xa9", "e",
                             "info", "Info", "voice", "aafiz", "screenshot_2024_b", "nothing", "notes txt", "txt notes",
                             "Notes in", "file 2", "my notes", "caf index", "strasse elvin", "re invoice", "notes nothing"}) {
        const std::vector<std::string> expected = ranked_one_by_one(view, word, 30);
        for (const Aids aids : {Aids::All, Aids::None, Aids::GivingOnly})
            EXPECT_EQ(found_paths(view, word, Clock::now() + std::chrono::seconds(10), aids), expected)
                << word << " " << static_cast<int>(aids);
    }
}

TEST(IndexSearch, OrdersByNameAndPathWhereNothingElseTells) {
    const TemporaryDirectory tree;
    write_index_of(tree,
                   {"root/", "root/b/", "root/a/", "root/b/Notes", "root/a/notes", "root/b/notes", "root/a/NOTES",
                    "root/b/notes-1", "root/a/Notes-2"},
                   tree.file("index"));
    auto mapped = name_index::MappedIndex::open(tree.file("index"));
    const auto& view = std::get<name_index::MappedIndex>(mapped).view();
    EXPECT_EQ(found_paths(view, "notes"),
              (std::vector<std::string>{"a/notes", "b/notes", "b/notes-1", "a/NOTES", "b/Notes", "a/Notes-2"}));
}

TEST(IndexSearch, TellsOfNamesThatDoNotCountAsTheirRecordsDo) {
    const TemporaryDirectory tree;
    write_index_of(tree, {"root/", "root/alpha", "root/beta", "root/gamma"}, tree.file("index"));
    std::string bytes = read_file(tree.file("index"));
    auto view = name_index::IndexView::over(std::as_bytes(std::span(bytes.data(), bytes.size())));
    const std::uint64_t names = std::get<name_index::IndexView>(view).names_offset();
    bytes[names + bytes.substr(names).find("beta") + 2] = '\0';  // "be", a NUL, "a"
    view = name_index::IndexView::over(std::as_bytes(std::span(bytes.data(), bytes.size())));
    ASSERT_TRUE(std::holds_alternative<name_index::IndexView>(view));
    EXPECT_EQ(found_paths(std::get<name_index::IndexView>(view), "gamma"), std::vector<std::string>{"damaged"});
}

TEST(IndexSearch, StopsAtItsDeadline) {
    const TemporaryDirectory tree;
    write_index_of(tree, {"root/", "root/alpha"}, tree.file("index"));
    auto mapped = name_index::MappedIndex::open(tree.file("index"));
    EXPECT_TRUE(found_paths(std::get<name_index::MappedIndex>(mapped).view(), "alpha", Clock::now()).empty());
}

}  // namespace
}  // namespace trovex::finding
