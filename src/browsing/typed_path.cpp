#include "browsing/typed_path.hpp"

#include "selection/selection.hpp"
#include "selection/trimming.hpp"

namespace trovex::browsing {

std::optional<BrowseTarget> browse_target(std::string_view typed) {
    const std::string_view trimmed = trim_white_space(typed);
    const ExpansionResult expansion = expand_argument(trimmed);
    if (!expansion.succeeded()) return std::nullopt;
    const std::string_view path = expansion.text();
    if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return std::nullopt;
    const std::size_t slash = path.rfind('/');
    BrowseTarget target{std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1)), {}};

    // The typed directory stands for the directory only when it expands to it on
    // its own and the typed text goes on with the fragment as it is.
    const std::size_t typed_slash = trimmed.rfind('/');
    if (typed_slash != std::string_view::npos && trimmed.substr(typed_slash + 1) == target.fragment) {
        const std::string_view typed_directory = trimmed.substr(0, typed_slash + 1);
        const ExpansionResult directory_expansion = expand_argument(typed_directory);
        if (directory_expansion.succeeded() && directory_expansion.text() == target.directory)
            target.typed_directory = typed_directory;
    }
    if (target.typed_directory.empty()) target.typed_directory = target.directory;
    return target;
}

}  // namespace trovex::browsing
