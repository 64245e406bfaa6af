// The search of an index: its order where only names and paths can tell
// entries apart, a damaged index found out while searching, and a deadline.
#include <gtest/gtest.h>

#include <variant>

#include "finding/index_search.hpp"
#include "search_fixture.hpp"

namespace trovex::finding {
namespace {

using Clock = std::chrono::steady_clock;
using trovex::testing_support::read_file;
using trovex::testing_support::TemporaryDirectory;
using testing::write_index_of;

std::vector<std::string> found_paths(const name_index::IndexView& view, const std::string& typed,
                                     Clock::time_point deadline = Clock::now() + std::chrono::seconds(10)) {
    const std::optional<IndexOutline> outline = outline_of(view);
    if (!outline) return {"damaged outline"};
    const SearchOutcome outcome = search_index(view, *outline, search_words(typed), 30, deadline);
    if (outcome.damaged) return {"damaged"};
    std::vector<std::string> paths;
    for (const std::uint32_t entry : outcome.entries) {
        std::string path;
        view.append_path(entry, path, true);
        paths.push_back(path);
    }
    return paths;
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
