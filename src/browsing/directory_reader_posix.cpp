// Directories are read with the system calls themselves, through syscall(),
// which the library imports already: loading the library with browsing off
// binds no more of the C library's symbols than before.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "browsing/directory_reader.hpp"
#include "common/directory_records.hpp"
#include "common/file_opening.hpp"

namespace trovex::browsing {
namespace {

constexpr unsigned char TYPE_DIRECTORY = 4;  // DT_DIR
constexpr unsigned char TYPE_LINK = 10;      // DT_LNK
constexpr unsigned char TYPE_UNKNOWN = 0;    // DT_UNKNOWN
constexpr std::size_t READ_BUFFER_BYTES = 32 * 1024;

bool status_at(int directory, const char* path, struct stat& status) {
    return syscall(SYS_newfstatat, directory, path, &status, 0) == 0;
}

DirectoryStamp stamp_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_mtim.tv_sec), static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

// The coarsest modification times a file system keeps: FAT's are to two
// seconds, and so are exFAT's written without their hundredths and those of a
// network file system that serves such a disk.
constexpr std::int64_t COARSEST_TIMESTAMP_NANOSECONDS = 2'000'000'000;

// Whether the last change lies at least a timestamp's span before `now`.
bool settled_before(const DirectoryStamp& stamp, const timespec& now) {
    const std::int64_t seconds = static_cast<std::int64_t>(now.tv_sec) - stamp.modified_seconds;
    const std::int64_t nanoseconds = static_cast<std::int64_t>(now.tv_nsec) - stamp.modified_nanoseconds;
    return seconds * 1'000'000'000 + nanoseconds >= COARSEST_TIMESTAMP_NANOSECONDS;
}

// Whether an entry is a directory or a symbolic link to one.
bool names_directory(int directory, const LinuxDirent64& entry) {
    if (entry.type == TYPE_DIRECTORY) return true;
    if (entry.type != TYPE_LINK && entry.type != TYPE_UNKNOWN) return false;
    struct stat status;
    return status_at(directory, entry.name, status) && S_ISDIR(status.st_mode);
}

// Adds the entries of the open `directory` until the end or the budget; false
// when reading fails (the directory went away, or its file system failed).
bool read_entries(int directory, std::size_t byte_budget, Listing::Builder& entries) {
    alignas(LinuxDirent64) char buffer[READ_BUFFER_BYTES];
    return read_directory_records(directory, buffer, sizeof buffer, [&](const LinuxDirent64& entry) {
        // A directory larger than the budget shows the entries read up to it.
        if (entries.bytes_with(entry.name) > byte_budget) return false;
        entries.add(entry.name, names_directory(directory, entry));
        return true;
    });
}

class SystemDirectoryReader final : public DirectoryReader {
public:
    std::optional<DirectoryStamp> stamp(const std::string& directory) override {
        struct stat status;
        if (!status_at(AT_FDCWD, directory.c_str(), status) || !S_ISDIR(status.st_mode)) return std::nullopt;
        return stamp_of(status);
    }

    std::optional<DirectoryContents> read(const std::string& directory, std::size_t byte_budget) override {
        const FileDescriptor opened(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
        if (opened.get() < 0) return std::nullopt;
        struct stat status;
        timespec now{};
        if (fstat(opened.get(), &status) != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
        DirectoryContents contents;
        contents.stamp = stamp_of(status);
        contents.stamp_vouches = settled_before(contents.stamp, now);
        Listing::Builder entries;
        if (!read_entries(opened.get(), byte_budget, entries)) return std::nullopt;
        contents.listing = entries.finish();
        return contents;
    }
};

}  // namespace

std::shared_ptr<DirectoryReader> system_directory_reader() { return std::make_shared<SystemDirectoryReader>(); }

}  // namespace trovex::browsing
