/*
 * Finds GIO's functions at run time and asks them for icon names. The constructor either stores
 * all three function pointers or logs why not and leaves them null, and icon_for reads that state
 * to choose between GIO and the fixed fallbacks. For a file the name gives a content type and the
 * type gives the icon; a directory goes straight to the second step.
 */
#include <dlfcn.h>

#include <string>

#include "browsing/type_icons.hpp"
#include "logging/logging.hpp"

namespace trovex::browsing {
namespace {

constexpr char SYSTEM_GIO[] = "libgio-2.0.so.0";
constexpr char DIRECTORY_TYPE[] = "inode/directory";
constexpr char UNKNOWN_TYPE[] = "application/octet-stream";

template <class Function>
Function symbol(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

TypeIcons::TypeIcons(const char* gio_library) {
    // Never closed: the functions are used for the rest of the process.
    void* library = dlopen(gio_library, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror may return null, and a string_view cannot be made from a null pointer.
        const char* reason = dlerror();
        emit_event(LogLevel::Error, "Entry icons fall back to folder and application-x-generic: ",
                   std::string_view(reason != nullptr ? reason : "GIO cannot be loaded"));
        return;
    }
    const auto guess = symbol<Guess>(library, "g_content_type_guess");
    const auto generic_icon_name = symbol<GenericIconName>(library, "g_content_type_get_generic_icon_name");
    const auto free = symbol<Free>(library, "g_free");
    if (guess == nullptr || generic_icon_name == nullptr || free == nullptr) {
        emit_event(LogLevel::Error, "Entry icons fall back to folder and application-x-generic: ",
                   "g_content_type_guess, g_content_type_get_generic_icon_name or g_free is missing");
        return;
    }
    // Set only once all three are found, so a non-null guess_, which is all loaded() looks at,
    // vouches for the other two.
    guess_ = guess;
    generic_icon_name_ = generic_icon_name;
    free_ = free;
    // The database is read on the first guess: here, rather than on a keystroke.
    free_(guess_("a", nullptr, 0, nullptr));
}

std::string TypeIcons::icon_for(std::string_view name, bool is_directory) const {
    if (!loaded()) return std::string(is_directory ? FALLBACK_DIRECTORY_ICON : FALLBACK_FILE_ICON);
    // The copy ends the name with a zero byte, as the C function needs, and lives until the call
    // returns.
    char* type = is_directory ? nullptr : guess_(std::string(name).c_str(), nullptr, 0, nullptr);
    char* icon = generic_icon_name_(is_directory ? DIRECTORY_TYPE : type != nullptr ? type : UNKNOWN_TYPE);
    const std::string_view fallback = is_directory ? FALLBACK_DIRECTORY_ICON : FALLBACK_FILE_ICON;
    std::string found = icon != nullptr ? std::string(icon) : std::string(fallback);
    // The name was copied into `found` before its memory goes; g_free accepts null, as `type` is
    // for a directory.
    free_(icon);
    free_(type);
    return found;
}

const TypeIcons& system_type_icons() {
    // Never destroyed: a query thread may still ask at the end of the process.
    static const TypeIcons* const icons = new TypeIcons(SYSTEM_GIO);
    return *icons;
}

}  // namespace trovex::browsing
