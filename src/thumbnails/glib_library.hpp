// GIO and the GLib beneath it, loaded at run time and never linked, so that
// the plugin libraries stay loadable without them.
#pragma once

#include <string>

namespace trovex::thumbnails {

struct GlibLibrary {
    void* handle = nullptr;  // nothing when GIO cannot be loaded
    std::string failure;     // then: why

    // The function called `name`, or nothing.
    template <class Function>
    Function function(const char* name) const {
        return handle != nullptr ? reinterpret_cast<Function>(lookup(name)) : nullptr;
    }

private:
    void* lookup(const char* name) const;
};

// [any thread] The system's GIO, loaded on the first call and kept for the process.
const GlibLibrary& glib_library();

// GLib's error record, as its header lays it out.
struct GlibError {
    unsigned domain;
    int code;
    char* message;
};

}  // namespace trovex::thumbnails
