/*
 * Finds the thumbnail to show as a file's icon, first among the answers remembered, then in the
 * cache's folders on disk. When there is none, it may ask a thumbnailer, and a later query finds
 * the result once the folders have changed. The lock guards the remembered answers and the
 * folders' stamp, and is let go during the look-up on disk.
 */
#include <atomic>
#include <utility>

#include "logging/logging.hpp"
#include "thumbnails/glib_names.hpp"
#include "thumbnails/thumbnail_files.hpp"
#include "thumbnails/thumbnail_requests.hpp"
#include "thumbnails/thumbnails.hpp"

namespace trovex::thumbnails {
namespace {

// How long the folders' stamp is trusted: a keystroke or two.
constexpr std::chrono::milliseconds FOLDERS_STAMP_AGE{100};

FileStamp stamp_of(const struct stat& status) {
    return {static_cast<std::int64_t>(status.st_mtim.tv_sec), static_cast<std::int64_t>(status.st_mtim.tv_nsec),
            static_cast<std::uint64_t>(status.st_size)};
}

}  // namespace

// `names` is held by reference and must outlive this object; `requests` may be null, and then
// nothing is asked for.
ThumbnailIcons::ThumbnailIcons(std::string folder, const GlibNames& names,
                               std::shared_ptr<ThumbnailRequests> requests, std::size_t remembered)
    : folder_(std::move(folder)), names_(names), requests_(std::move(requests)), remembered_(remembered) {}

std::optional<std::string> ThumbnailIcons::icon_for(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    const FileStamp file = stamp_of(status);
    FoldersStamp folders;
    bool decided = false;
    {
        const std::lock_guard lock(lock_);
        const RememberedIcon* known = remembered_.find(path);
        // A changed file fails this test, so `decided` stays false and a thumbnail may be asked
        // for anew.
        if (known != nullptr && known->file == file) {
            if (known->thumbnail) return known->thumbnail;
            decided = known->decided;
            // A remembered miss holds while the folders are unchanged, as a new thumbnail changes
            // the modification time of its folder.
            if (known->folders == folders_now()) return std::nullopt;
        }
        // Copied before the look-up: a thumbnail that arrives during it then makes the stamps
        // differ, and the next query looks again. A stamp taken afterwards could hide it.
        folders = folders_now();
    }
    // Two threads may look up the same path at once; the one that finishes last is remembered.
    RememberedIcon found = look_up(path, status, folders, decided);
    std::optional<std::string> icon = found.thumbnail;
    const std::lock_guard lock(lock_);
    remembered_.remember(path, std::move(found));
    return icon;
}

std::size_t ThumbnailIcons::remembered() const {
    const std::lock_guard lock(lock_);
    return remembered_.size();
}

RememberedIcon ThumbnailIcons::look_up(const std::string& path, const struct stat& status,
                                       const FoldersStamp& folders, bool decided) const {
    // `decided` is true on every way out, so while this answer is remembered for the same file
    // state, no second request is made.
    RememberedIcon icon{stamp_of(status), std::nullopt, folders, true};
    const std::optional<ThumbnailName> name = names_.thumbnail_name(path);
    if (!name) return icon;
    const std::string file_name = name->md5 + ".png";
    const FileFacts facts{static_cast<std::int64_t>(status.st_mtim.tv_sec), static_cast<std::uint64_t>(status.st_size)};
    // Tries the smallest size first and stops at the first valid thumbnail.
    for (const std::string_view size : THUMBNAIL_SIZES) {
        std::string candidate = folder_;
        candidate.append("/").append(size).append("/").append(file_name);
        if (is_valid_thumbnail(candidate, name->uri, facts)) {
            icon.thumbnail = std::move(candidate);
            return icon;
        }
    }
    // Thumbnails of the cache's own files are never made.
    if (decided || !requests_ || path.starts_with(folder_ + "/")) return icon;
    std::optional<std::string> type = names_.picturable_type(path);
    if (type && !failure_recorded(folder_, file_name)) requests_->ask(name->uri, std::move(*type));
    return icon;
}

// Call with `lock_` held, and use the reference under it, since another call may overwrite what it
// refers to. A stamp read at 0 ms still serves at 60 ms and is read again at 130 ms.
const FoldersStamp& ThumbnailIcons::folders_now() {
    const auto now = std::chrono::steady_clock::now();
    if (now - folders_read_at_ >= FOLDERS_STAMP_AGE) {
        folders_ = folders_stamp(folder_);
        folders_read_at_ = now;
    }
    return folders_;
}

std::unique_ptr<ThumbnailIcons> make_thumbnail_icons() {
    const GlibNames& names = system_glib_names();
    const std::optional<std::string> folder = names.thumbnail_folder();
    if (!folder) {
        static std::atomic<bool> told{false};
        // `exchange` lets just one caller log this, however often and from whichever threads the
        // icons are made.
        if (!told.exchange(true)) {
            emit_event(LogLevel::Error, "Thumbnails are not shown: ",
                       names.loaded() ? std::string("GLib names no cache directory") : names.failure());
        }
        return nullptr;
    }
    return std::make_unique<ThumbnailIcons>(*folder, names, system_thumbnail_requests());
}

}  // namespace trovex::thumbnails
