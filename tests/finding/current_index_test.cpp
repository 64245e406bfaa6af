// The index in force: one replaced while a search holds the old one, none yet,
// and a damaged one, which is given up until a sound one takes its place.
#include <gtest/gtest.h>

#include "finding/current_index.hpp"
#include "search_fixture.hpp"

namespace trovex::finding {
namespace {

using trovex::testing_support::TemporaryDirectory;
using testing::write_index_of;

std::string first_name(const LoadedIndex& index) { return std::string(index.mapped.view().entry(0)->name); }

TEST(CurrentIndex, KeepsTheOldIndexWholeWhileTakingUpTheNewOne) {
    const TemporaryDirectory old_tree;
    const TemporaryDirectory new_tree;
    const TemporaryDirectory cache;
    const std::string index_path = cache.file("index");
    write_index_of(old_tree, {"root/", "root/old-name"}, index_path);
    CurrentIndex current(index_path);
    const std::shared_ptr<const LoadedIndex> held = current.get();
    ASSERT_TRUE(held);
    EXPECT_EQ(current.get(), held);  // the same file: no new mapping

    write_index_of(new_tree, {"root/", "root/new-name", "root/other"}, index_path);
    const std::shared_ptr<const LoadedIndex> taken = current.get();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->mapped.view().entry_count(), 2u);
    EXPECT_EQ(first_name(*held), "old-name");
    EXPECT_EQ(held->outline.entry_depth.size(), 1u);
}

TEST(CurrentIndex, GivesNothingWithoutAnIndexOrWithADamagedOne) {
    const TemporaryDirectory tree;
    const TemporaryDirectory cache;
    const std::string index_path = cache.file("index");
    CurrentIndex current(index_path);
    EXPECT_FALSE(current.get());

    cache.write("index", std::string(200, 'x'));
    EXPECT_FALSE(current.get());
    EXPECT_FALSE(current.get());

    write_index_of(tree, {"root/", "root/sound"}, index_path);
    const std::shared_ptr<const LoadedIndex> sound = current.get();
    ASSERT_TRUE(sound);
    current.refuse(*sound, "found damaged");
    EXPECT_FALSE(current.get());
}

}  // namespace
}  // namespace trovex::finding
