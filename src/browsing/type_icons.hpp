// The generic icon of an entry's type, by its name alone, from GIO's reading of
// the shared MIME-info database. GIO is loaded when asked for, never linked.
#pragma once

#include <string>
#include <string_view>

namespace trovex::browsing {

inline constexpr std::string_view FALLBACK_DIRECTORY_ICON = "folder";
inline constexpr std::string_view FALLBACK_FILE_ICON = "application-x-generic";

class TypeIcons {
public:
    // [initialisation thread] Loads `gio_library`; when it cannot be loaded, the
    // icons are the fallbacks and the reason is logged, once.
    explicit TypeIcons(const char* gio_library);
    TypeIcons(const TypeIcons&) = delete;
    TypeIcons& operator=(const TypeIcons&) = delete;

    // [any thread] The icon name of an entry called `name`.
    std::string icon_for(std::string_view name, bool is_directory) const;

    bool loaded() const { return guess_ != nullptr; }

private:
    using Guess = char* (*)(const char* file_name, const unsigned char* data, unsigned long size, int* uncertain);
    using GenericIconName = char* (*)(const char* type);
    using Free = void (*)(void* memory);

    Guess guess_ = nullptr;
    GenericIconName generic_icon_name_ = nullptr;
    Free free_ = nullptr;
};

// The GIO of the system, loaded on the first call and kept for the process.
const TypeIcons& system_type_icons();

}  // namespace trovex::browsing
