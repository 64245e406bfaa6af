// The entries a Finder shows: their icons, a thumbnail where the user's cache
// holds a valid one and the type's icon otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "finding/finding.hpp"
#include "png_fixture.hpp"
#include "search_fixture.hpp"
#include "thumbnails/glib_names.hpp"

namespace trovex::finding {
namespace {

using trovex::testing_support::TemporaryDirectory;
using testing::write_index_of;

// A tree of a picture, a text and a folder, its index, and a thumbnail cache
// holding a valid thumbnail of the picture.
class FoundPictures {
public:
    FoundPictures() {
        write_index_of(root_, {"root/", "root/holiday.png", "root/holiday.txt", "root/holiday/"}, root_.file("index"));
        for (const char* folder : {"thumbnails", "thumbnails/normal"}) root_.make_directory(folder);
        const std::string picture = root_.file("root/holiday.png");
        struct stat status {};
        EXPECT_EQ(::stat(picture.c_str(), &status), 0);
        const auto name = thumbnails::system_glib_names().thumbnail_name(picture);
        EXPECT_TRUE(name);
        thumbnail_ = "thumbnails/normal/" + name->md5 + ".png";
        root_.write(thumbnail_, thumbnails_testing::thumbnail_png(
                                    {{"Thumb::URI", name->uri}, {"Thumb::MTime", std::to_string(status.st_mtim.tv_sec)}}));
    }

    // The titles and icons found for "holiday", with the thumbnails of the cache or none.
    std::vector<std::pair<std::string, std::string>> icons_found(bool with_thumbnails) const {
        auto icons = with_thumbnails ? std::make_unique<thumbnails::ThumbnailIcons>(
                                           root_.file("thumbnails"), thumbnails::system_glib_names(), nullptr)
                                     : nullptr;
        Finder finder(30, root_.file("index"), std::nullopt, no_gio_, std::move(icons));
        std::vector<std::pair<std::string, std::string>> found;
        for (const browsing::BrowsedEntry& entry :
             finder.entries_for("holiday", std::chrono::steady_clock::now() + std::chrono::seconds(10)))
            found.emplace_back(entry.title, entry.icon);
        return found;
    }

    std::string thumbnail() const { return root_.file(thumbnail_); }

private:
    TemporaryDirectory root_;
    std::string thumbnail_;
    const browsing::TypeIcons no_gio_{"libtrovex-test-no-such-gio.so.0"};
};

TEST(Finder, ShowsAFoundFilesThumbnailAsItsIconUnlessThumbnailsAreOff) {
    const FoundPictures pictures;
    const std::string file_icon(browsing::FALLBACK_FILE_ICON);
    const std::string folder_icon(browsing::FALLBACK_DIRECTORY_ICON);
    EXPECT_EQ(pictures.icons_found(true), (std::vector<std::pair<std::string, std::string>>{
                                              {"holiday/", folder_icon},
                                              {"holiday.png", pictures.thumbnail()},
                                              {"holiday.txt", file_icon}}));
    EXPECT_EQ(pictures.icons_found(false), (std::vector<std::pair<std::string, std::string>>{
                                               {"holiday/", folder_icon},
                                               {"holiday.png", file_icon},
                                               {"holiday.txt", file_icon}}));
}

}  // namespace
}  // namespace trovex::finding
