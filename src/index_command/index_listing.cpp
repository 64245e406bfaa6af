/*
 * Prints the paths of a mapped index in large blocks, without looking at the configuration or the
 * directories themselves. Each entry's path is appended to one block, which goes to standard
 * output when full and once more at the end. An index that cannot be opened or followed is refused
 * with a line on standard error.
 */
#include "index_command/index_listing.hpp"

#include <cstdio>
#include <variant>

#include "common/terminal_quoting.hpp"
#include "index_command/index_command.hpp"
#include "name_index/index_file.hpp"
#include "name_index/index_location.hpp"
#include "selection/selection.hpp"

namespace trovex::index_command {
namespace {

constexpr std::size_t OUTPUT_BLOCK = 256 * 1024;

int refuse(const std::string& index_path, std::string_view why) {
    const std::string line = "trovex: index: " + printable(name_index::home_form(index_path, home_directory())) +
                             ": " + std::string(why) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return INDEX_UNUSABLE;
}

// Empties the block even after a short write; the result is what tells the caller to stop.
bool flush(std::string& block) {
    const bool written = std::fwrite(block.data(), 1, block.size(), stdout) == block.size();
    block.clear();
    return written;
}

}  // namespace

int list_index(const std::string& index_path, bool nul) {
    using Kind = name_index::IndexOpenFailure::Kind;
    auto opened = name_index::MappedIndex::open(index_path);
    if (const auto* failure = std::get_if<name_index::IndexOpenFailure>(&opened)) {
        if (failure->kind == Kind::Missing) return refuse(index_path, "no index yet; trovex index makes it");
        if (failure->kind == Kind::Damaged)
            return refuse(index_path, "damaged: " + failure->reason + "; trovex index makes it anew");
        return refuse(index_path, "cannot be read: " + failure->reason);
    }
    const name_index::IndexView& view = std::get<name_index::MappedIndex>(opened).view();
    std::string block;
    // A block of 262143 bytes is not yet full, so one more path and its end mark may follow. The
    // extra MAX_PATH_BYTES holds them without the block growing.
    block.reserve(OUTPUT_BLOCK + name_index::MAX_PATH_BYTES);
    bool written = true;
    for (std::uint32_t entry = 0; written && entry < view.entry_count(); ++entry) {
        if (!view.append_path(entry, block)) {
            // The paths gathered before the damaged entry still go out, ahead of the refusal.
            flush(block);
            return refuse(index_path, "damaged: an entry's path cannot be followed; trovex index makes it anew");
        }
        block.push_back(nul ? '\0' : '\n');
        if (block.size() >= OUTPUT_BLOCK) written = flush(block);
    }
    // A reader that went away, or a full disk, ends the listing.
    if (!written || !flush(block) || std::fflush(stdout) != 0) return INDEX_UNUSABLE;
    return INDEX_DONE;
}

}  // namespace trovex::index_command
