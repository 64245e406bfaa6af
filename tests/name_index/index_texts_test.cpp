// How the index's figures and paths read in the programs' lines.
#include <gtest/gtest.h>

#include "name_index/index_location.hpp"
#include "name_index/index_texts.hpp"

namespace trovex::name_index {
namespace {

TEST(IndexTexts, WriteNumbersSizesAndAges) {
    EXPECT_EQ(with_thousands(0), "0");
    EXPECT_EQ(with_thousands(999), "999");
    EXPECT_EQ(with_thousands(1000), "1,000");
    EXPECT_EQ(with_thousands(16777216), "16,777,216");
    EXPECT_EQ(size_text(1), "1 byte");
    EXPECT_EQ(size_text(999), "999 bytes");
    // Units are steps of 1000, not 1024.
    EXPECT_EQ(size_text(27'600'000), "27.6 MB");
    // 999.99 thousand would round to 1000.0, so the next unit is used.
    EXPECT_EQ(size_text(999'990), "1.0 MB");
    EXPECT_EQ(age_text(59), "just now");
    EXPECT_EQ(age_text(60), "1 minute ago");
    // The five seconds beyond three hours are dropped; ages count whole units.
    EXPECT_EQ(age_text(3 * 3600 + 5), "3 hours ago");
    EXPECT_EQ(age_text(2 * 86400), "2 days ago");
}

TEST(IndexLocation, IsTheCacheDirectorysElseTheHomes) {
    EXPECT_EQ(index_file_path("/c", "/home/ana"), "/c/trovex/index");
    // A relative cache directory is ignored in favour of the home.
    EXPECT_EQ(index_file_path("relative", "/home/ana"), "/home/ana/.cache/trovex/index");
    // The slash that ends the home is not doubled in the result.
    EXPECT_EQ(index_file_path(std::nullopt, "/home/ana/"), "/home/ana/.cache/trovex/index");
    EXPECT_EQ(index_file_path("", std::nullopt), std::nullopt);
}

TEST(IndexLocation, ShowsPathsBelowTheHomeWithATilde) {
    const struct {
        std::string_view path;
        std::optional<std::string_view> home;
        std::string_view shown;
    } cases[] = {
        {"/home/ana/.cache/trovex/index", "/home/ana", "~/.cache/trovex/index"},
        {"/home/ana", "/home/ana/", "~"},
        {"/home/anabel/x", "/home/ana", "/home/anabel/x"},
        {"/srv/x", "/home/ana", "/srv/x"},
        {"/srv/x", "/", "/srv/x"},
        {"/srv/x", std::nullopt, "/srv/x"},
    };
    // The home must match whole path components: "/home/anabel" starts with "/home/ana" but is not
    // below it. A slash at the end of the home makes no difference, and a home of "/" shortens
    // nothing.
    for (const auto& [path, home, shown] : cases) EXPECT_EQ(home_form(path, home), shown) << path;
}

}  // namespace
}  // namespace trovex::name_index
