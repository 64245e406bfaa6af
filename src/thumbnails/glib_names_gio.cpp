/*
 * Turns a path into the names GLib gives it, through functions looked up by name when the object
 * is made. The constructor fills the pointers all or nothing, with `free_` as the flag that
 * `loaded()` tests, and the methods return nothing when it is null. Strings that GLib allocates
 * are held by a `unique_ptr` that gives them back through `free_`, and the results are copies.
 */
#include <memory>
#include <string_view>

#include "thumbnails/glib_library.hpp"
#include "thumbnails/glib_names.hpp"

namespace trovex::thumbnails {
namespace {

constexpr int CHECKSUM_MD5 = 0;  // G_CHECKSUM_MD5
constexpr std::string_view IMAGE_TYPES = "image/";
// The generic icons of documents: word processing, spreadsheets, presentations, PDF.
constexpr std::string_view DOCUMENT_ICONS = "x-office-";

}  // namespace

GlibNames::GlibNames() {
    const GlibLibrary& library = glib_library();
    if (!library.handle) {
        failure_ = library.failure;
        return;
    }
    free_ = library.function<Free>("g_free");
    error_free_ = library.function<ErrorFree>("g_error_free");
    canonicalize_ = library.function<Canonicalize>("g_canonicalize_filename");
    filename_to_uri_ = library.function<FilenameToUri>("g_filename_to_uri");
    compute_checksum_ = library.function<ComputeChecksum>("g_compute_checksum_for_string");
    user_cache_directory_ = library.function<UserCacheDirectory>("g_get_user_cache_dir");
    guess_ = library.function<Guess>("g_content_type_guess");
    generic_icon_name_ = library.function<GenericIconName>("g_content_type_get_generic_icon_name");
    if (!error_free_ || !canonicalize_ || !filename_to_uri_ || !compute_checksum_ || !user_cache_directory_ ||
        !guess_ || !generic_icon_name_) {
        // Clearing the flag makes `loaded()` false, so that no method calls through whichever of
        // the other pointers is null.
        free_ = nullptr;
        failure_ = "GLib lacks one of g_canonicalize_filename, g_filename_to_uri, g_compute_checksum_for_string, "
                   "g_get_user_cache_dir, g_content_type_guess and g_content_type_get_generic_icon_name";
    }
}

std::optional<ThumbnailName> GlibNames::thumbnail_name(const std::string& path) const {
    if (!loaded()) return std::nullopt;
    const auto release = [this](char* text) { free_(text); };
    // As a GFile made from the path names it: ".", ".." and repeated "/" resolved, links kept.
    const std::unique_ptr<char, decltype(release)> canonical(canonicalize_(path.c_str(), nullptr), release);
    // Must start as null: GLib sets it only on failure, and the caller then owns it.
    GlibError* error = nullptr;
    const std::unique_ptr<char, decltype(release)> uri(filename_to_uri_(canonical.get(), nullptr, &error), release);
    if (!uri) {
        if (error != nullptr) error_free_(error);
        return std::nullopt;
    }
    // The hash is of the URI's text, not of the path or the file's content; -1 has GLib measure
    // the text up to its NUL.
    const std::unique_ptr<char, decltype(release)> md5(compute_checksum_(CHECKSUM_MD5, uri.get(), -1), release);
    if (!md5) return std::nullopt;
    return ThumbnailName{uri.get(), md5.get()};
}

std::optional<std::string> GlibNames::picturable_type(const std::string& path) const {
    if (!loaded()) return std::nullopt;
    const auto release = [this](char* text) { free_(text); };
    // With no data given, the guess rests on the name alone and the file is not opened.
    const std::unique_ptr<char, decltype(release)> type(guess_(path.c_str(), nullptr, 0, nullptr), release);
    if (!type) return std::nullopt;
    if (std::string_view(type.get()).starts_with(IMAGE_TYPES)) return std::string(type.get());
    // Not an image, so the generic icon decides: "application/pdf" has "x-office-document", which
    // starts with "x-office-", and is returned as a type.
    const std::unique_ptr<char, decltype(release)> icon(generic_icon_name_(type.get()), release);
    if (icon && std::string_view(icon.get()).starts_with(DOCUMENT_ICONS)) return std::string(type.get());
    return std::nullopt;
}

std::optional<std::string> GlibNames::thumbnail_folder() const {
    if (!loaded()) return std::nullopt;
    // This string stays GLib's own, so it is copied below and not freed.
    const char* directory = user_cache_directory_();
    if (directory == nullptr || *directory == '\0') return std::nullopt;
    return std::string(directory) + "/thumbnails";
}

const GlibNames& system_glib_names() {
    // Never destroyed: a query thread may still ask at the end of the process.
    static const GlibNames* const names = new GlibNames();
    return *names;
}

}  // namespace trovex::thumbnails
