#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "browsing/directory_reader.hpp"
#include "common/file_opening.hpp"

namespace trovex::browsing {
namespace {

DirectoryStamp stamp_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_mtim.tv_sec), static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

// Whether the last change lies at least a second before `now`.
bool settled_before(const DirectoryStamp& stamp, const timespec& now) {
    const std::int64_t age_nanoseconds = (static_cast<std::int64_t>(now.tv_sec) - stamp.modified_seconds) * 1'000'000'000 +
                                         (static_cast<std::int64_t>(now.tv_nsec) - stamp.modified_nanoseconds);
    return age_nanoseconds >= 1'000'000'000;
}

// Whether an entry is a directory or a symbolic link to one.
bool names_directory(int directory, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat status;
    return fstatat(directory, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

class SystemDirectoryReader final : public DirectoryReader {
public:
    std::optional<DirectoryStamp> stamp(const std::string& directory) override {
        struct stat status;
        if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
        return stamp_of(status);
    }

    std::optional<DirectoryContents> read(const std::string& directory, std::size_t byte_budget) override {
        const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) return std::nullopt;
        FileDescriptor owned(descriptor);
        struct stat status;
        timespec now{};
        if (fstat(descriptor, &status) != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
        DirectoryContents contents;
        contents.stamp = stamp_of(status);
        contents.stamp_vouches = settled_before(contents.stamp, now);

        DIR* stream = fdopendir(owned.release());
        if (stream == nullptr) return std::nullopt;
        Listing::Builder entries;
        const int listed = dirfd(stream);
        bool failed = false;
        for (;;) {
            errno = 0;
            const dirent* entry = readdir(stream);
            if (entry == nullptr) {
                failed = errno != 0;  // the directory went away, or its file system failed
                break;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            // A directory larger than the budget shows the entries read up to it.
            if (entries.bytes_with(entry->d_name) > byte_budget) break;
            entries.add(entry->d_name, names_directory(listed, *entry));
        }
        closedir(stream);
        if (failed) return std::nullopt;
        contents.listing = entries.finish();
        return contents;
    }
};

}  // namespace

std::shared_ptr<DirectoryReader> system_directory_reader() { return std::make_shared<SystemDirectoryReader>(); }

}  // namespace trovex::browsing
