/*
 * Turns directories, file modes and errno values into the index's listings, kinds and states.
 * read_directory works on one open descriptor: it takes the stamp, compares the device and only
 * then reads the entries, so a change during the reading cannot hide behind a newer stamp.
 * directory_stamp builds the same three values from a path without opening it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/directory_records.hpp"
#include "common/file_opening.hpp"
#include "name_index/directory_reading.hpp"

namespace trovex::name_index {
namespace {

constexpr std::size_t READ_BUFFER_BYTES = 64 * 1024;
constexpr std::int64_t NANOSECONDS_PER_SECOND = 1'000'000'000;

std::int64_t nanoseconds_of(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * NANOSECONDS_PER_SECOND + time.tv_nsec;
}

EntryKind kind_of_mode(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::Directory;
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

// The type in the record spares a call for an entry whose file system fills it in. Only DT_UNKNOWN
// reaches fstatat, and an entry that has vanished by then counts as Other.
EntryKind kind_of_entry(int directory, const LinuxDirent64& entry) {
    switch (entry.type) {
        case DT_DIR: return EntryKind::Directory;
        case DT_REG: return EntryKind::File;
        case DT_LNK: return EntryKind::Link;
        case DT_UNKNOWN: break;
        default: return EntryKind::Other;
    }
    // Some file systems do not say; asking costs a call.
    struct stat status {};
    if (::fstatat(directory, entry.name, &status, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
    return kind_of_mode(status.st_mode);
}

bool read_entries(int directory, DirectoryListing& listing) {
    alignas(LinuxDirent64) char buffer[READ_BUFFER_BYTES];
    return read_directory_records(directory, buffer, sizeof buffer, [&](const LinuxDirent64& entry) {
        const std::size_t length = std::strlen(entry.name);
        // The offset is the size of `names` before the append, so this step must come first. After
        // "ab" and "cde" the entries hold offset 0, length 2 and offset 2, length 3, with no
        // terminator between the names.
        listing.entries.push_back({static_cast<std::uint32_t>(listing.names.size()),
                                   static_cast<std::uint32_t>(length), kind_of_entry(directory, entry)});
        listing.names.append(entry.name, length);
        return true;
    });
}

// A missing path, something other than a directory and a refused link all mean that no directory
// is there. Other errors, such as EACCES, count as Unreadable.
DirectoryState state_of_failure(int error_number) {
    return error_number == ENOENT || error_number == ENOTDIR || error_number == ELOOP ? DirectoryState::Gone
                                                                                       : DirectoryState::Unreadable;
}

}  // namespace

std::optional<DirectoryStamp> directory_stamp(const char* path, bool follow) {
    struct statx status {};
    if (::statx(AT_FDCWD, path, follow ? 0 : AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_MTIME, &status) !=
            0 ||
        !S_ISDIR(status.stx_mode))
        return std::nullopt;
    // makedev joins the two halves that statx reports into one number in the form of st_dev, so
    // this stamp can equal one taken by read_directory.
    return DirectoryStamp{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
                          static_cast<std::int64_t>(status.stx_mtime.tv_sec) * NANOSECONDS_PER_SECOND +
                              status.stx_mtime.tv_nsec};
}

bool still_unreadable(const char* path, bool follow) {
    const FileDescriptor directory(
        ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW)));
    // A successful open and a directory that has gone both give false.
    return directory.get() < 0 && state_of_failure(errno) == DirectoryState::Unreadable;
}

DirectoryReading read_directory(const char* path, bool follow, std::optional<std::uint64_t> device,
                                DirectoryListing& listing) {
    // Emptied before the first return, so names of an earlier directory never stand beside a
    // failure.
    listing.names.clear();
    listing.entries.clear();
    DirectoryReading reading;
    const FileDescriptor directory(
        ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (follow ? 0 : O_NOFOLLOW)));
    if (directory.get() < 0) {
        reading.state = state_of_failure(errno);
        return reading;
    }
    struct stat status {};
    timespec now{};
    if (::fstat(directory.get(), &status) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) {
        reading.state = DirectoryState::Unreadable;
        return reading;
    }
    reading.stamp = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                     nanoseconds_of(status.st_mtim)};
    // Modified at 10.4 s and read at 11.0 s gives 0.6 s and false; read at 11.4 s it gives true. A
    // change just after a recent one may carry the same modification time and would not show in
    // the stamp. A time in the future gives a negative difference and false.
    reading.stamp_vouches = nanoseconds_of(now) - reading.stamp.modified_nanoseconds >= NANOSECONDS_PER_SECOND;
    if (device && *device != reading.stamp.device) {
        reading.state = DirectoryState::OtherFileSystem;
        return reading;
    }
    reading.state = read_entries(directory.get(), listing) ? DirectoryState::Listed : DirectoryState::Unreadable;
    // A reading that failed midway may have added entries, and a partial listing must not pass for
    // a whole one.
    if (reading.state != DirectoryState::Listed) {
        listing.names.clear();
        listing.entries.clear();
    }
    return reading;
}

}  // namespace trovex::name_index
