#include <dlfcn.h>

#include "thumbnails/glib_library.hpp"

namespace trovex::thumbnails {
namespace {

constexpr char SYSTEM_GIO[] = "libgio-2.0.so.0";

GlibLibrary load() {
    GlibLibrary library;
    // Never closed: its functions are used for the rest of the process.
    library.handle = dlopen(SYSTEM_GIO, RTLD_NOW | RTLD_LOCAL);
    if (library.handle == nullptr) {
        const char* reason = dlerror();
        library.failure = reason != nullptr ? reason : "GIO cannot be loaded";
    }
    return library;
}

}  // namespace

void* GlibLibrary::lookup(const char* name) const { return dlsym(handle, name); }

const GlibLibrary& glib_library() {
    // Never destroyed: a query thread may still call into it at the end of the process.
    static const GlibLibrary* const library = new GlibLibrary(load());
    return *library;
}

}  // namespace trovex::thumbnails
