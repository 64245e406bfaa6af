// Thumbnails found in a cache made here, with GLib's own names: which are
// valid, what a further look-up costs, and which files a thumbnailer is asked for.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "png_fixture.hpp"
#include "recording_service.hpp"
#include "temporary_directory.hpp"
#include "thumbnails/glib_names.hpp"
#include "thumbnails/thumbnail_requests.hpp"
#include "thumbnails/thumbnails.hpp"

namespace trovex::thumbnails {
namespace {

using namespace thumbnails_testing;
using testing_support::TemporaryDirectory;

constexpr timespec FILE_TIME{1700000000, 250000000};

// Files below files/, and a thumbnail cache below cache/thumbnails.
class Fixture {
public:
    Fixture() {
        for (const char* directory : {"files", "cache", "cache/thumbnails", "cache/thumbnails/normal",
                                      "cache/thumbnails/large", "cache/thumbnails/fail",
                                      "cache/thumbnails/fail/gnome-thumbnail-factory"})
            root_.make_directory(directory);
    }

    std::string folder() const { return root_.file("cache/thumbnails"); }
    std::string path(std::string_view name) const { return root_.file("files/" + std::string(name)); }

    // A file of 42 bytes, changed last at FILE_TIME.
    void make_file(std::string_view name) const {
        root_.write("files/" + std::string(name), std::string(42, 'x'));
        set_time(name, FILE_TIME);
    }

    void set_time(std::string_view name, timespec time) const {
        const timespec times[2] = {time, time};
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0);
    }

    ThumbnailName name_of(std::string_view name) const { return *system_glib_names().thumbnail_name(path(name)); }

    // Where the thumbnail of `name` lies in `size` ("normal", "large", or "fail/<thumbnailer>").
    std::string thumbnail_path(std::string_view size, std::string_view name) const {
        return folder() + "/" + std::string(size) + "/" + name_of(name).md5 + ".png";
    }

    void put_thumbnail(std::string_view size, std::string_view name, const std::string& png) const {
        root_.write(thumbnail_path(size, name).substr(root_.path().size() + 1), png);
    }

    // A thumbnail as a thumbnailer writes it for the file `name` as it is.
    std::string thumbnail_of(std::string_view name, std::string mtime = "1700000000") const {
        return thumbnail_png({{"Thumb::URI", name_of(name).uri}, {"Thumb::MTime", mtime}, {"Thumb::Size", "42"}});
    }

    struct stat status(std::string_view name) const {
        struct stat status {};
        stat(path(name).c_str(), &status);
        return status;
    }

private:
    TemporaryDirectory root_;
};

std::shared_ptr<ThumbnailRequests> requests_to(const std::shared_ptr<Recorded>& recorded) {
    return std::make_shared<ThumbnailRequests>(std::make_unique<RecordingService>(recorded));
}

// The fixture's cache: what each file has, and where the icon must come from.
struct CachedFile {
    std::string name;
    std::string expected;  // "normal" or "large": its thumbnail there; empty: none
    bool asked;            // whether a thumbnailer is asked for it
};

const std::vector<CachedFile>& cached_files() {
    static const std::vector<CachedFile> files = {
        {"valid.png", "normal", false},
        {"fraction.jpg", "normal", false},
        {"caf\xC3\xA9 au lait #1.png", "normal", false},
        {"fifo.png", "large", false},
        {"stale.png", "", true},
        {"other.png", "", true},
        {"truncated.png", "", true},
        {"cut-in-text.png", "", true},
        {"sized-wrong.png", "", true},
        {"missing.png", "", true},
        {"report.pdf", "", true},
        {"failed.png", "", false},
        {"notes.txt", "", false},
    };
    return files;
}

void furnish(const Fixture& cache) {
    for (const CachedFile& file : cached_files()) cache.make_file(file.name);
    for (const char* name : {"valid.png", "caf\xC3\xA9 au lait #1.png"})
        cache.put_thumbnail("normal", name, cache.thumbnail_of(name));
    cache.put_thumbnail("normal", "fraction.jpg", cache.thumbnail_of("fraction.jpg", "1700000000.250000"));
    // A FIFO where the normal one should be: refused at once, and the large one shown.
    ASSERT_EQ(mkfifo(cache.thumbnail_path("normal", "fifo.png").c_str(), 0600), 0);
    cache.put_thumbnail("large", "fifo.png", cache.thumbnail_of("fifo.png"));
    cache.put_thumbnail("normal", "stale.png", cache.thumbnail_of("stale.png", "1699999000"));
    cache.put_thumbnail("normal", "other.png", cache.thumbnail_of("valid.png"));
    const std::string whole = cache.thumbnail_of("truncated.png");
    cache.put_thumbnail("normal", "truncated.png", whole.substr(0, whole.size() - 20));
    cache.put_thumbnail("normal", "cut-in-text.png", cache.thumbnail_of("cut-in-text.png").substr(0, 60));
    cache.put_thumbnail("normal", "sized-wrong.png",
                        thumbnail_png({{"Thumb::URI", cache.name_of("sized-wrong.png").uri},
                                       {"Thumb::MTime", "1700000000"}, {"Thumb::Size", "41"}}));
    cache.put_thumbnail("fail/gnome-thumbnail-factory", "failed.png", cache.thumbnail_of("failed.png"));
}

TEST(ThumbnailIcons, NamesAFileAsTheFileManagersGlibDoes) {
    const Fixture cache;
    // Spaces, non-ASCII letters and "#" escaped; "." and repeated "/" resolved.
    EXPECT_EQ(cache.name_of("caf\xC3\xA9 au lait #1.png").uri,
              "file://" + cache.path("caf%C3%A9%20au%20lait%20%231.png"));
    const std::optional<ThumbnailName> name = system_glib_names().thumbnail_name("/home/ana//./pics/red.png");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->uri, "file:///home/ana/pics/red.png");
    EXPECT_EQ(name->md5, "3b90bbd3df53d63e222260908883d19d");
}

TEST(ThumbnailIcons, ShowsEachFilesValidThumbnailOnly) {
    const Fixture cache;
    furnish(cache);
    ThumbnailIcons thumbnails(cache.folder(), system_glib_names(), nullptr);
    for (const CachedFile& file : cached_files()) {
        const std::optional<std::string> expected =
            file.expected.empty() ? std::nullopt : std::optional(cache.thumbnail_path(file.expected, file.name));
        EXPECT_EQ(thumbnails.icon_for(cache.path(file.name), cache.status(file.name)), expected) << file.name;
    }
    // A directory has no thumbnail, and neither has what does not exist.
    EXPECT_EQ(thumbnails.icon_for(cache.folder(), cache.status("..")), std::nullopt);
    EXPECT_EQ(icon_of_file(thumbnails, cache.path("absent.png")), std::nullopt);
    EXPECT_EQ(icon_of_file(thumbnails, cache.path("valid.png")), cache.thumbnail_path("normal", "valid.png"));
}

TEST(ThumbnailIcons, AFileInTheSameStateIsNotLookedUpAgain) {
    const Fixture cache;
    furnish(cache);
    ThumbnailIcons thumbnails(cache.folder(), system_glib_names(), nullptr);
    const std::string thumbnail = cache.thumbnail_path("normal", "valid.png");
    EXPECT_EQ(thumbnails.icon_for(cache.path("valid.png"), cache.status("valid.png")), thumbnail);
    // Gone from the disk, it is still the icon: nothing was read again.
    ASSERT_EQ(unlink(thumbnail.c_str()), 0);
    EXPECT_EQ(thumbnails.icon_for(cache.path("valid.png"), cache.status("valid.png")), thumbnail);
    // Changed, the file is looked up again, and its thumbnail is not there.
    cache.set_time("valid.png", {1700000100, 0});
    EXPECT_EQ(thumbnails.icon_for(cache.path("valid.png"), cache.status("valid.png")), std::nullopt);
}

TEST(ThumbnailIcons, AThumbnailMadeSinceShowsOnceTheCacheHasChanged) {
    const Fixture cache;
    furnish(cache);
    ThumbnailIcons thumbnails(cache.folder(), system_glib_names(), nullptr);
    EXPECT_EQ(thumbnails.icon_for(cache.path("missing.png"), cache.status("missing.png")), std::nullopt);
    cache.put_thumbnail("normal", "missing.png", cache.thumbnail_of("missing.png"));
    // The cache's folders are looked at again a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(thumbnails.icon_for(cache.path("missing.png"), cache.status("missing.png")),
              cache.thumbnail_path("normal", "missing.png"));
}

TEST(ThumbnailIcons, AsksOnceForPicturesWithoutThumbnailOrRecordedFailure) {
    const Fixture cache;
    furnish(cache);
    const auto recorded = std::make_shared<Recorded>();
    ThumbnailIcons thumbnails(cache.folder(), system_glib_names(), requests_to(recorded));
    std::vector<std::string> expected;
    for (const CachedFile& file : cached_files())
        if (file.asked) expected.push_back(cache.name_of(file.name).uri);
    for (int round = 0; round < 2; ++round)
        for (const CachedFile& file : cached_files()) thumbnails.icon_for(cache.path(file.name), cache.status(file.name));
    // Requests go in order: once the last one has come, none of the second round can follow.
    cache.make_file("late.png");
    thumbnails.icon_for(cache.path("late.png"), cache.status("late.png"));
    expected.push_back(cache.name_of("late.png").uri);
    ASSERT_TRUE(recorded->wait_until([&](Recorded& r) {
        return !r.calls.empty() && r.calls.back().back() == expected.back();
    }));
    std::vector<std::string> asked = recorded->all_uris();
    std::sort(asked.begin(), asked.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(asked, expected);
    const std::lock_guard guard(recorded->lock);
    EXPECT_NE(std::find(recorded->types.begin(), recorded->types.end(), "application/pdf"), recorded->types.end());
    EXPECT_NE(std::find(recorded->types.begin(), recorded->types.end(), "image/png"), recorded->types.end());
}

TEST(ThumbnailIcons, RemembersNoMoreFilesThanItsBound) {
    const Fixture cache;
    furnish(cache);
    ThumbnailIcons thumbnails(cache.folder(), system_glib_names(), nullptr, 3);
    for (const CachedFile& file : cached_files()) thumbnails.icon_for(cache.path(file.name), cache.status(file.name));
    EXPECT_EQ(thumbnails.remembered(), 3u);
    // A file forgotten is looked up again, in place of the least lately used.
    const std::string thumbnail = cache.thumbnail_path("normal", "valid.png");
    EXPECT_EQ(thumbnails.icon_for(cache.path("valid.png"), cache.status("valid.png")), thumbnail);
    EXPECT_EQ(thumbnails.remembered(), 3u);
}

}  // namespace
}  // namespace trovex::thumbnails
