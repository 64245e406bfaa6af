// The plugin's configuration and the reader of its file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trovex {

struct Config {
    std::string prefix = ":open";
    std::optional<std::string> log;  // a path, relative to the configuration directory unless absolute
    bool browse = false;             // the entries of the typed directory follow the first result
    std::size_t browse_limit = 30;   // at most this many entries, from 1 to BROWSE_LIMIT_MAX
    bool thumbnails = true;          // a browsed or found file's thumbnail is its icon where the desktop made one
    // Where the index of names is made: paths expanded as a selection is, 1 to FIND_ROOTS_MAX of them.
    std::vector<std::string> find_roots = {"~"};
    std::vector<std::string> find_exclude = {};  // directory names never entered, at most FIND_EXCLUDE_MAX
    bool find_hidden = false;                    // names beginning with "." below a root are indexed
    bool find = false;                           // names found in the index follow the first result
    // The index's age past which an initialisation refreshes it; 0: never for its age alone.
    std::size_t find_refresh_seconds = 120;

    bool operator==(const Config&) const = default;
};

inline constexpr std::size_t BROWSE_LIMIT_MAX = 1000;
inline constexpr std::size_t FIND_ROOTS_MAX = 64;
inline constexpr std::size_t FIND_EXCLUDE_MAX = 1024;
inline constexpr std::size_t FIND_REFRESH_MAX = 31'536'000;  // a year

// The name of the configuration file inside the configuration directory.
inline constexpr std::string_view CONFIG_FILE_NAME = "trovex.obn";

// Why a text is not a Config: where the reader gave up and what it found wrong.
struct Malformed {
    std::size_t line = 1;    // counted from 1
    std::size_t column = 1;  // in bytes, counted from 1 on every line
    std::string description;

    // Appends the text form "line:column: description".
    void append_to(std::string& out) const;
    std::string text() const;

    bool operator==(const Malformed&) const = default;
};

// The file cannot be opened or read, or its bytes are not UTF-8.
struct Unreadable {
    std::string cause;  // the cause's own text, e.g. "No such file or directory (os error 2)"

    bool operator==(const Unreadable&) const = default;
};

// Why the configuration file cannot be used.
struct ConfigError {
    std::variant<Unreadable, Malformed> reason;

    // Appends the error's text: the cause's text, or the failure's text form.
    void append_to(std::string& out) const;
    std::string text() const;
};

// Reads `text` as a Config in the configuration notation; nothing of a rejected
// text is used.
std::variant<Config, Malformed> parse_config(std::string_view text);

// The launcher's configuration directory: $XDG_CONFIG_HOME/anyrun, else
// $HOME/.config/anyrun; nothing when neither variable is set and not empty.
std::optional<std::string> launcher_configuration_directory(const char* xdg_config_home, const char* home);

// Reads and parses the configuration file in `directory`.
std::variant<Config, ConfigError> load_config(std::string_view directory);

}  // namespace trovex
