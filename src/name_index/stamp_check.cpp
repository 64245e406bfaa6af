/*
 * Finds out which directories of a previous index are still on disk as it recorded them.
 * check_previous() has the entries checked, then goes through the directories once, pairing each
 * entry that is a directory with the next directory record; this gives the subdirectory ranges,
 * the paths and the root devices. Only then does check_stamps() compare with the disk, its threads
 * sharing those tables unchanged and writing separate elements of the answer. Damage in the index
 * gives no result at all, a difference on disk only a 0 for that directory.
 */
#include "name_index/stamp_check.hpp"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <thread>

#include "name_index/directory_reading.hpp"

namespace trovex::name_index {
namespace {

// The paths of all directories, one after another in one text: each directory's
// path is its parent's and its name, and parents come first.
class DirectoryPaths {
public:
    // Paths are numbered in the order they are added, so calls must follow the directory numbers,
    // roots first.
    void add(std::uint32_t parent, std::string_view name) {
        starts_.push_back(text_.size());
        // The parent's path is read from the text it is appended to.
        const std::size_t needed = text_.size() + path(parent).size() + name.size() + 2;
        // Growing before `above` is taken keeps that view valid through the appends. The 2 is for
        // a slash and the NUL: "/home" and "ana" need 5 + 3 + 2 = 10 bytes.
        if (needed > text_.capacity()) text_.reserve(2 * needed);
        const std::string_view above = path(parent);
        text_.append(above);
        if (above.back() != '/') text_.push_back('/');
        text_.append(name);
        text_.push_back('\0');
    }

    void add_root(std::string_view path) {
        starts_.push_back(text_.size());
        text_.append(path);
        text_.push_back('\0');
    }

    // Without the NUL that follows it.
    std::string_view path(std::uint32_t directory) const {
        const std::size_t end = directory + 1 < starts_.size() ? starts_[directory + 1] : text_.size();
        return std::string_view(text_).substr(starts_[directory], end - 1 - starts_[directory]);
    }

    // Good until the next path is added, so all paths must be in before the threads start.
    const char* terminated(std::uint32_t directory) const { return text_.data() + starts_[directory]; }

private:
    std::string text_;
    std::vector<std::size_t> starts_;
};

bool is_as_recorded(const IndexDirectory& recorded, const char* path, bool is_root, std::uint64_t root_device) {
    switch (recorded.state) {
        case DirectoryState::Listed: {
            // Equality, not a bit test: a directory that was also cut short has to be read again.
            if (recorded.flags != DIRECTORY_STAMP_VOUCHES) return false;
            const std::optional<DirectoryStamp> stamp = directory_stamp(path, is_root);
            // Below a root the device must also be the one recorded for that root.
            return stamp && *stamp == recorded.stamp && (is_root || stamp->device == root_device);
        }
        case DirectoryState::OtherFileSystem: {
            const std::optional<DirectoryStamp> stamp = directory_stamp(path, is_root);
            return stamp && *stamp == recorded.stamp;
        }
        case DirectoryState::Unreadable: return still_unreadable(path, is_root);
        // Only a root can stay gone; a missing subdirectory counts as changed.
        case DirectoryState::Gone: return is_root && !directory_stamp(path, true);
        case DirectoryState::NotEntered: return false;
    }
    return false;
}

// Checks the directories on `threads` threads, each taking the next block.
void check_stamps(const IndexView& previous, const DirectoryPaths& paths, const std::vector<std::uint64_t>& root_device,
                  unsigned threads, std::vector<std::uint8_t>& unchanged) {
    constexpr std::uint32_t BLOCK = 256;
    const std::uint32_t count = previous.directory_count();
    std::atomic<std::uint32_t> next{0};
    const auto check_blocks = [&] {
        // With 600 directories the blocks start at 0, 256 and 512, and a thread that gets 768
        // stops. Relaxed order is enough, as the counter only hands out blocks and join() makes
        // the answers visible.
        for (std::uint32_t first; (first = next.fetch_add(BLOCK, std::memory_order_relaxed)) < count;) {
            for (std::uint32_t directory = first; directory < std::min(count, first + BLOCK); ++directory) {
                const std::optional<IndexDirectory> recorded = previous.directory(directory);
                // Each directory has a byte of its own, so threads can write without a lock;
                // packed bits would not allow that.
                unchanged[directory] = recorded && is_as_recorded(*recorded, paths.terminated(directory),
                                                                  directory < previous.root_count(),
                                                                  root_device[directory]);
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned helper = 1; helper < threads; ++helper) helpers.emplace_back(check_blocks);
    } catch (const std::system_error&) {
        // Fewer threads do the same work.
    }
    // The calling thread works too, so the check is completed even if no helper could be started.
    check_blocks();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace

std::optional<PreviousCheck> check_previous(const IndexView& previous, const PagesDone& pages_done, unsigned threads) {
    // A refresh makes its index from this one: damage anywhere in it counts.
    if (!previous.all_entries_sound(pages_done)) return std::nullopt;
    const std::uint32_t count = previous.directory_count();
    NamesBehind names_behind(&previous, pages_done);
    PreviousCheck check;
    // One element more than there are directories, so that the range of the last one has an end
    // too. A root with two empty subdirectories gives 1, 3, 3, 3.
    check.first_subdirectory.assign(std::size_t{count} + 1, count);
    std::vector<std::uint64_t> root_device(count, 0);  // each directory's root's device
    DirectoryPaths paths;
    for (std::uint32_t root = 0; root < previous.root_count(); ++root) paths.add_root(previous.root_path(root));
    // The subdirectories follow in the order of their naming entries.
    std::uint32_t next_subdirectory = previous.root_count();
    for (std::uint32_t directory = 0; directory < count; ++directory) {
        const std::optional<IndexDirectory> recorded = previous.directory(directory);
        if (!recorded) return std::nullopt;
        if (directory < previous.root_count()) root_device[directory] = recorded->stamp.device;
        check.first_subdirectory[directory] = next_subdirectory;
        for (std::uint32_t at = 0; at < recorded->entries.count; ++at) {
            const std::uint32_t index = recorded->entries.first + at;
            if (previous.kind(index) != EntryKind::Directory) continue;
            const std::optional<IndexEntry> entry = previous.entry(index);
            const std::optional<IndexDirectory> below = previous.directory(next_subdirectory);
            // A subdirectory must come after its parent, whose path and root device are needed
            // here. A missing record also ends this before root_device is indexed past its end.
            if (!entry || !below || below->naming_entry != index || next_subdirectory <= directory) return std::nullopt;
            root_device[next_subdirectory] = root_device[directory];
            paths.add(directory, entry->name);
            names_behind.passed(static_cast<std::uint64_t>(entry->name.data() - previous.names().data()));
            ++next_subdirectory;
        }
    }
    // Records left over are named by no entry, which is damage too.
    if (next_subdirectory != count) return std::nullopt;
    check.unchanged.assign(count, 0);
    check_stamps(previous, paths, root_device, std::max(threads, 1u), check.unchanged);
    check.all_unchanged = std::find(check.unchanged.begin(), check.unchanged.end(), 0) == check.unchanged.end();
    return check;
}

}  // namespace trovex::name_index
