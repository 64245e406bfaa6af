// What GLib calls a file, so that trovex finds the thumbnail the file manager's
// GLib made: the file's canonical URI, that URI's MD5, the file's type by its
// name, and the user's thumbnail cache.
#pragma once

#include <optional>
#include <string>

#include "thumbnails/glib_library.hpp"

namespace trovex::thumbnails {

// The names of a file's thumbnail.
struct ThumbnailName {
    std::string uri;  // the file's canonical file:// URI, as g_file_get_uri gives it
    std::string md5;  // its MD5 in lower-case hex: the thumbnail's file name without ".png"
};

class GlibNames {
public:
    // [initialisation thread] GLib's functions from the system's GIO.
    GlibNames();
    GlibNames(const GlibNames&) = delete;
    GlibNames& operator=(const GlibNames&) = delete;

    // Whether GLib's functions are loaded; when not, `failure()` says why.
    bool loaded() const { return free_ != nullptr; }
    const std::string& failure() const { return failure_; }

    // [any thread] The names of the thumbnail of the file at `path`, absolute;
    // nothing when GLib has no URI for it.
    std::optional<ThumbnailName> thumbnail_name(const std::string& path) const;

    // [any thread] The type that the name of the file at `path` tells, when it
    // is one that thumbnailers make pictures of: an image or a document.
    std::optional<std::string> picturable_type(const std::string& path) const;

    // [any thread] The user's thumbnail cache: "thumbnails" in GLib's user
    // cache directory, $XDG_CACHE_HOME or else ~/.cache.
    std::optional<std::string> thumbnail_folder() const;

private:
    using Free = void (*)(void*);
    using ErrorFree = void (*)(void*);
    using Canonicalize = char* (*)(const char* filename, const char* relative_to);
    using FilenameToUri = char* (*)(const char* filename, const char* hostname, GlibError** error);
    using ComputeChecksum = char* (*)(int checksum_type, const char* text, long length);
    using UserCacheDirectory = const char* (*)();
    using Guess = char* (*)(const char* file_name, const unsigned char* data, unsigned long size, int* uncertain);
    using GenericIconName = char* (*)(const char* type);

    std::string failure_;
    Free free_ = nullptr;
    ErrorFree error_free_ = nullptr;
    Canonicalize canonicalize_ = nullptr;
    FilenameToUri filename_to_uri_ = nullptr;
    ComputeChecksum compute_checksum_ = nullptr;
    UserCacheDirectory user_cache_directory_ = nullptr;
    Guess guess_ = nullptr;
    GenericIconName generic_icon_name_ = nullptr;
};

// [any thread] The process's GlibNames, made on the first call.
const GlibNames& system_glib_names();

}  // namespace trovex::thumbnails
