// Opening an outside file so that it can never hold the caller: no wait on a
// FIFO or a device, and nothing but a regular file accepted.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <variant>

namespace trovex {

// An open file descriptor, closed when released.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const noexcept { return descriptor_; }
    // Gives up ownership: the caller closes the descriptor.
    int release() noexcept;

private:
    int descriptor_;
};

// Why a file was not opened.
struct FileOpenFailure {
    enum class Kind { System, NulInPath, NotRegular };
    Kind kind = Kind::System;
    int error_number = 0;        // for System: the system's error number
    std::string_view file_type;  // for NotRegular: what the file is, e.g. "a FIFO"

    // "No such file or directory (os error 2)", "file name contained an
    // unexpected NUL byte", or "not a regular file but a FIFO".
    std::string text() const;
};

// Opens `path` with `flags` (and `mode` when it creates) without waiting: a
// FIFO or a device is opened non-blocking, then refused (also when the opening
// itself fails for want of a reader), as is anything else that is not a
// regular file. A directory fails as the system fails it, with
// EISDIR. The descriptor is close-on-exec and blocking again once accepted.
std::variant<FileDescriptor, FileOpenFailure> open_regular_file(std::string_view path, int flags, mode_t mode = 0);

// What a file of the type bits in `mode` is, in words: "a FIFO", "a directory", ...
std::string_view file_type_name(mode_t mode);

}  // namespace trovex
