// The command line of `trovex`: a subcommand and one target, or --help or
// --version.
#pragma once

#include <span>
#include <string_view>
#include <variant>

#include "failure.hpp"

namespace trovex::opener_utility {

enum class Subcommand {
    Open,   // open the target
    Query,  // tell what open would do
};

struct Request {
    Subcommand subcommand;
    std::string_view target;  // the argument itself, byte for byte
    bool records_recent = true;  // open adds the target to the desktop's recent files
};

struct ShowHelp {};
struct ShowVersion {};

using Command = std::variant<Request, ShowHelp, ShowVersion, Failure>;

// The usage text, which `trovex --help` prints.
extern const std::string_view USAGE;

// Reads the arguments after the program's name. The argument after a subcommand
// is the target whatever it looks like, so that a target may begin with "-".
Command parse_command_line(std::span<const std::string_view> arguments);

}  // namespace trovex::opener_utility
