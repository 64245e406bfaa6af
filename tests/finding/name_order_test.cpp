// The order of names: the entries whose caseless forms begin with some bytes,
// found by binary search, are those that looking at each name finds, whether
// names differ early, only far past their eighth byte, in case, or outside
// ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "browsing/name_forms.hpp"
#include "finding/name_order.hpp"
#include "search_fixture.hpp"

namespace trovex::finding {
namespace {

using trovex::testing_support::TemporaryDirectory;
using testing::write_index_of;

std::vector<std::uint32_t> beginning_one_by_one(const name_index::IndexView& view, std::string_view prefix) {
    browsing::FormWriter writer;
    std::vector<std::uint32_t> entries;
    for (std::uint32_t entry = 0; entry < view.entry_count(); ++entry)
        if (writer.form(view.entry(entry)->name, true).starts_with(prefix)) entries.push_back(entry);
    return entries;
}

TEST(NameOrder, FindsTheNamesThatBeginWithSomeBytes) {
    std::vector<std::string> paths = {"root/", "root/Notes/", "root/notes.txt", "root/NOTES-2", "root/n",
                                      "root/Stra\xc3\x9f" "e", "root/strasse-1", "root/caf\xc3\xa9", "root/cafe",
                                      "root/\xef\xac\x81le", "root/file", "root/\xe6\x9d\xb1", "root/\xff"};
    // Alike far past the eighth byte, written in an order the names' own does not follow.
    for (int shot = 49; shot >= 0; --shot)
        for (const char* series : {"b", "A", "a"})
            paths.push_back("root/Notes/Screenshot_2024_" + std::string(series) + std::to_string(shot));
    const TemporaryDirectory tree;
    write_index_of(tree, paths, tree.file("index"));
    auto mapped = name_index::MappedIndex::open(tree.file("index"));
    const auto& view = std::get<name_index::MappedIndex>(mapped).view();
    const std::optional<NameOrder> order = NameOrder::of(view);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->size(), view.entry_count());
    for (const std::string_view prefix :
         {"n", "notes", "notes-", "strasse", "caf", "cafe", "fi", "file", "screenshot_2024_", "screenshot_2024_a",
          "screenshot_2024_b4", "screenshot_2024_a49", "\xe6\x9d\xb1", "zz", ""}) {
        const std::span<const std::uint32_t> found = order->beginning_with(view, prefix);
        std::vector<std::uint32_t> entries(found.begin(), found.end());
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, beginning_one_by_one(view, prefix)) << prefix;
    }
}

}  // namespace
}  // namespace trovex::finding
