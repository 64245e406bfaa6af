/*
 * Opens a path without blocking, checks what was opened through the descriptor itself, and only
 * then hands it out in blocking mode. Checking the descriptor rather than the path means the
 * answer is about the very file that was opened. FileDescriptor is the single owner of the number,
 * so each refusal after the open closes it on return.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/common.hpp"
#include "common/file_opening.hpp"

namespace trovex {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test, moving an object onto itself would close the descriptor and then keep its
    // number.
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

int FileDescriptor::release() noexcept {
    const int descriptor = descriptor_;
    // A value of -1 means nothing is owned, so the destructor of a moved-from object closes
    // nothing.
    descriptor_ = -1;
    return descriptor;
}

std::string FileOpenFailure::text() const {
    switch (kind) {
        case Kind::NulInPath: return "file name contained an unexpected NUL byte";
        case Kind::NotRegular: return "not a regular file but " + std::string(file_type);
        case Kind::System: break;
    }
    return system_error_text(error_number);
}

std::string_view file_type_name(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a file of unknown type";
}

std::variant<FileDescriptor, FileOpenFailure> open_regular_file(std::string_view path, int flags, mode_t mode) {
    using Kind = FileOpenFailure::Kind;
    // The system call stops at the first NUL, so a path of "a", NUL, "b" would open "a" instead.
    if (path.find('\0') != std::string_view::npos) return FileOpenFailure{Kind::NulInPath, 0, {}};
    const std::string terminated(path);
    int descriptor;
    do {
        descriptor = ::open(terminated.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // Saved at once, because the stat below may overwrite errno.
        const int error_number = errno;
        // Opened for writing without waiting, a FIFO that no one reads fails as a
        // missing device would; what the file is tells the user more.
        struct stat status {};
        if (error_number == ENXIO && ::stat(terminated.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return FileOpenFailure{Kind::NotRegular, 0, file_type_name(status.st_mode)};
        return FileOpenFailure{Kind::System, error_number, {}};
    }
    FileDescriptor file(descriptor);

    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return FileOpenFailure{Kind::System, errno, {}};
    // Opening a directory for reading succeeds, so the error is supplied here.
    if (S_ISDIR(status.st_mode)) return FileOpenFailure{Kind::System, EISDIR, {}};
    if (!S_ISREG(status.st_mode)) return FileOpenFailure{Kind::NotRegular, 0, file_type_name(status.st_mode)};
    // Clears only O_NONBLOCK and keeps the other status flags, such as O_APPEND.
    const int status_flags = ::fcntl(file.get(), F_GETFL);
    if (status_flags < 0 || ::fcntl(file.get(), F_SETFL, status_flags & ~O_NONBLOCK) != 0)
        return FileOpenFailure{Kind::System, errno, {}};
    return file;
}

}  // namespace trovex
