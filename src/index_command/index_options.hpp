// The command line of `trovex index`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace trovex::index_command {

struct IndexOptions {
    enum class Action { Refresh, List, Status, Help };
    Action action = Action::Refresh;
    bool quiet = false;       // only errors are printed
    bool wait = false;        // a refresh under way is waited for, then this one runs
    bool background = false;  // detached, at idle priority
    bool nul = false;         // --list ends each path with a NUL instead of a line feed
    unsigned threads = 0;     // threads that check the directories' stamps; 0: as many as there are processors, at most 4
    std::optional<std::string> config_dir;
};

// The usage text, which `trovex index --help` prints.
extern const std::string_view INDEX_USAGE;

// A usage error, in one line for standard error.
struct UsageError {
    std::string line;
};

// Reads the arguments after "index".
std::variant<IndexOptions, UsageError> parse_index_options(std::span<const std::string_view> arguments);

}  // namespace trovex::index_command
