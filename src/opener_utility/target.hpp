// What a target given to `trovex` names: a local file (a path, or a file:
// address) or an address with another scheme.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace trovex::opener_utility {

// A file on this machine, by its absolute path (not yet canonical).
struct LocalFile {
    std::string path;
};

// An address handed to the application of its scheme, as given.
struct Address {
    std::string uri;
    std::string scheme;  // in lower case, without the colon
};

// Why a target names nothing that can be opened, with the exit status it ends in.
struct TargetProblem {
    int exit_status;
    std::string reason;
};

using Target = std::variant<LocalFile, Address, TargetProblem>;

// Classifies `text`: a text that begins with a scheme and a colon (a letter, then
// letters, digits, "+", "-" or ".") is an address; a file: address becomes the
// file it names; anything else is a path, relative ones joined to
// `current_directory` (nothing when it could not be found).
Target classify_target(std::string_view text, const std::optional<std::string>& current_directory);

}  // namespace trovex::opener_utility
