// The index in force: one replaced while a search holds the old one, none yet,
// and a damaged one, which is given up until a sound one takes its place; what
// is made for an index after it is mapped, whether mapped ahead or by a query.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "browsing/listing_threads.hpp"
#include "finding/current_index.hpp"
#include "finding/name_order.hpp"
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

// Waits, a bounded time, until no thread that maps or prepares an index is left.
void wait_for_threads() {
    for (int wait = 0; wait < 10000 && browsing::listing_threads_alive() != 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(CurrentIndex, PreparesAnIndexMappedAheadAndOneAQueryMaps) {
    const TemporaryDirectory tree;
    const TemporaryDirectory other_tree;
    const TemporaryDirectory cache;
    const std::string index_path = cache.file("index");
    write_index_of(tree, {"root/", "root/\xef\xac\x81le", "root/plain"}, index_path);
    const auto current = std::make_shared<CurrentIndex>(index_path);
    map_in_background(current);
    wait_for_threads();
    const std::shared_ptr<const LoadedIndex> ahead = current->get();
    ASSERT_TRUE(ahead);
    ASSERT_TRUE(ahead->aids().giving && ahead->aids().order);
    ASSERT_EQ(ahead->aids().giving->size(), 1u);
    EXPECT_EQ(ahead->mapped.view().entry(ahead->aids().giving->front())->name, "\xef\xac\x81le");
    EXPECT_EQ(ahead->aids().order->size(), 2u);

    write_index_of(other_tree, {"root/", "root/a", "root/b", "root/c"}, index_path);
    const std::shared_ptr<const LoadedIndex> mapped = current->get();
    ASSERT_TRUE(mapped && mapped != ahead);
    EXPECT_FALSE(mapped->order.taken());
    prepare_in_background(mapped, index_path);
    wait_for_threads();
    ASSERT_TRUE(mapped->aids().giving && mapped->aids().order);
    EXPECT_TRUE(mapped->aids().giving->empty());
    EXPECT_EQ(mapped->aids().order->size(), 3u);
}

}  // namespace
}  // namespace trovex::finding
