/*
 * Reads a regular file into one growing buffer that never exceeds the limit plus one byte. That
 * extra byte tells a file of exactly the limit, which is accepted, from a longer one.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/common.hpp"
#include "common/file_opening.hpp"
#include "common/file_reading.hpp"

namespace trovex {

std::variant<FileContent, NoFile, UnreadableFile> read_regular_file_within(const std::string& path, std::size_t limit) {
    auto opened = open_regular_file(path, O_RDONLY);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) {
        if (failure->kind == FileOpenFailure::Kind::System &&
            (failure->error_number == ENOENT || failure->error_number == ENOTDIR))
            return NoFile{};
        return UnreadableFile{failure->text()};
    }
    const FileDescriptor& file = std::get<FileDescriptor>(opened);
    FileContent content{};
    if (::fstat(file.get(), &content.status) != 0) return UnreadableFile{system_error_text(errno)};
    // The recorded size is a hint, not a bound: reading stops one byte past the limit.
    content.bytes.resize(std::min(static_cast<std::size_t>(std::max<off_t>(content.status.st_size, 0)), limit) + 1);
    std::size_t used = 0;
    for (;;) {
        // A full buffer must be dealt with before reading, since a read of zero bytes returns 0
        // and would pass for the end of the file. With a recorded size of 10 the buffer holds 11,
        // so the end is seen without growing; with a recorded size of 0 it grows 1, 2, 4 and so
        // on.
        if (used == content.bytes.size()) {
            if (used > limit) return UnreadableFile{"larger than " + std::to_string(limit / (1024 * 1024)) + " MiB"};
            content.bytes.resize(std::min(used * 2, limit + 1));
        }
        const ssize_t count = ::read(file.get(), content.bytes.data() + used, content.bytes.size() - used);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return UnreadableFile{system_error_text(errno)};
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    content.bytes.resize(used);
    return content;
}

}  // namespace trovex
