/*
 * Walks a directory tree with bare system calls, leaving the timing to the caller. One recursive
 * walk serves both the entry count and the list of directories; they differ only in the visitor,
 * which is called for each entry and told when the walk enters and leaves a directory. The status
 * pass takes a ready list of paths, so finding directories and querying them can be timed apart.
 */
#include "system_floors.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/directory_records.hpp"

namespace trovex::name_index_bench {
namespace {

// Calls `on_entry(directory, entry)` for each entry of the open `directory`
// and of every directory below it.
template <class OnEntry>
void walk_open(int directory, OnEntry& on_entry) {
    // Each level needs its own buffer: the walk descends in the middle of a block whose remaining
    // entries are still to be read.
    alignas(LinuxDirent64) char buffer[64 * 1024];
    read_directory_records(directory, buffer, sizeof buffer, [&](const LinuxDirent64& entry) {
        on_entry(entry);
        if (entry.type != DT_DIR) return true;
        const int below = ::openat(directory, entry.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (below < 0) return true;
        // Called only after the open succeeded, so enter and leave pair up; a directory that
        // cannot be opened still counts as an entry.
        on_entry.enter(entry.name);
        walk_open(below, on_entry);
        on_entry.leave();
        ::close(below);
        return true;
    });
}

template <class OnEntry>
void walk_tree(const std::string& root, OnEntry& on_entry) {
    const int directory = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    walk_open(directory, on_entry);
    ::close(directory);
}

}  // namespace

std::uint64_t getdents_walk(const std::string& root) {
    struct Counter {
        std::uint64_t entries = 0;
        void operator()(const LinuxDirent64&) { ++entries; }
        void enter(const char*) {}
        void leave() {}
    } counter;
    walk_tree(root, counter);
    return counter.entries;
}

std::vector<std::string> directory_paths(const std::string& root) {
    struct Collector {
        std::vector<std::string> paths;
        std::string path;
        std::vector<std::size_t> lengths;
        void operator()(const LinuxDirent64&) {}
        void enter(const char* name) {
            // Remembers the length to cut back to: in /a, entering b stores 2 and makes /a/b, and
            // leave shortens it to /a again.
            lengths.push_back(path.size());
            path.append("/").append(name);
            paths.push_back(path);
        }
        void leave() {
            path.resize(lengths.back());
            lengths.pop_back();
        }
    } collector;
    collector.path = root;
    // The walk reports only directories below the root, so the root is added by hand.
    collector.paths.push_back(root);
    walk_tree(root, collector);
    return collector.paths;
}

std::uint64_t statx_each(const std::vector<std::string>& paths) {
    std::uint64_t directories = 0;
    for (const std::string& path : paths) {
        struct statx status {};
        // AT_SYMLINK_NOFOLLOW gives a link's own type, so a link to a directory is not counted.
        if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MTIME, &status) == 0 &&
            S_ISDIR(status.stx_mode))
            ++directories;
    }
    return directories;
}

}  // namespace trovex::name_index_bench
