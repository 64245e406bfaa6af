#include "name_index/stamp_check.hpp"

#include <string>

#include "name_index/directory_reading.hpp"

namespace trovex::name_index {
namespace {

// The paths of all directories, one after another in one text: each directory's
// path is its parent's and its name, and parents come first.
class DirectoryPaths {
public:
    void add(std::uint32_t parent, std::string_view name) {
        starts_.push_back(text_.size());
        // The parent's path is read from the text it is appended to.
        const std::size_t needed = text_.size() + path(parent).size() + name.size() + 2;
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

    const char* terminated(std::uint32_t directory) const { return text_.data() + starts_[directory]; }

private:
    std::string text_;
    std::vector<std::size_t> starts_;
};

bool is_as_recorded(const IndexDirectory& recorded, const char* path, bool is_root, std::uint64_t root_device) {
    switch (recorded.state) {
        case DirectoryState::Listed: {
            if (recorded.flags != DIRECTORY_STAMP_VOUCHES) return false;
            const std::optional<DirectoryStamp> stamp = directory_stamp(path, is_root);
            return stamp && *stamp == recorded.stamp && (is_root || stamp->device == root_device);
        }
        case DirectoryState::OtherFileSystem: {
            const std::optional<DirectoryStamp> stamp = directory_stamp(path, is_root);
            return stamp && *stamp == recorded.stamp;
        }
        case DirectoryState::Unreadable: return still_unreadable(path, is_root);
        case DirectoryState::Gone: return is_root && !directory_stamp(path, true);
        case DirectoryState::NotEntered: return false;
    }
    return false;
}

}  // namespace

std::optional<PreviousCheck> check_previous(const IndexView& previous, const PagesDone& pages_done) {
    // A refresh makes its index from this one: damage anywhere in it counts.
    if (!previous.all_entries_sound(pages_done)) return std::nullopt;
    const std::uint32_t count = previous.directory_count();
    NamesBehind names_behind(&previous, pages_done);
    PreviousCheck check;
    std::vector<bool>& unchanged = check.unchanged;
    unchanged.assign(count, false);
    std::vector<std::uint64_t> root_device(count, 0);  // each directory's root's device
    DirectoryPaths paths;
    for (std::uint32_t root = 0; root < previous.root_count(); ++root) paths.add_root(previous.root_path(root));
    // The subdirectories follow in the order of their naming entries.
    std::uint32_t next_subdirectory = previous.root_count();
    for (std::uint32_t directory = 0; directory < count; ++directory) {
        const std::optional<IndexDirectory> recorded = previous.directory(directory);
        if (!recorded) return std::nullopt;
        const bool is_root = directory < previous.root_count();
        if (is_root) root_device[directory] = recorded->stamp.device;
        unchanged[directory] =
            is_as_recorded(*recorded, paths.terminated(directory), is_root, root_device[directory]);
        check.all_unchanged = check.all_unchanged && unchanged[directory];
        for (std::uint32_t at = 0; at < recorded->entries.count; ++at) {
            const std::uint32_t index = recorded->entries.first + at;
            const std::optional<EntryKind> kind = previous.kind(index);
            if (!kind) return std::nullopt;
            if (*kind != EntryKind::Directory) continue;
            const std::optional<IndexEntry> entry = previous.entry(index);
            const std::optional<IndexDirectory> below = previous.directory(next_subdirectory);
            if (!entry || !below || below->naming_entry != index || next_subdirectory <= directory) return std::nullopt;
            root_device[next_subdirectory] = root_device[directory];
            paths.add(directory, entry->name);
            names_behind.passed(static_cast<std::uint64_t>(entry->name.data() - previous.names().data()));
            ++next_subdirectory;
        }
    }
    if (next_subdirectory != count) return std::nullopt;
    return check;
}

}  // namespace trovex::name_index
