#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/common.hpp"
#include "common/file_opening.hpp"
#include "recent/list_file.hpp"

namespace trovex::recent {
namespace {

FileIdentity identity_from(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), status.st_size,
            status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return identity_from(status);
}

std::variant<FileBytes, NoFile, UnreadableFile> read_file_within(const std::string& path, std::size_t limit) {
    auto opened = open_regular_file(path, O_RDONLY);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) {
        if (failure->kind == FileOpenFailure::Kind::System &&
            (failure->error_number == ENOENT || failure->error_number == ENOTDIR))
            return NoFile{};
        return UnreadableFile{failure->text()};
    }
    const FileDescriptor& file = std::get<FileDescriptor>(opened);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return UnreadableFile{system_error_text(errno)};
    FileBytes read{identity_from(status), {}};
    // The recorded size is a hint, not a bound: reading stops one byte past the limit.
    read.bytes.resize(std::min(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)), limit) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == read.bytes.size()) {
            if (used > limit) return UnreadableFile{"larger than " + std::to_string(limit / (1024 * 1024)) + " MiB"};
            read.bytes.resize(std::min(used * 2, limit + 1));
        }
        const ssize_t count = ::read(file.get(), read.bytes.data() + used, read.bytes.size() - used);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return UnreadableFile{system_error_text(errno)};
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    read.bytes.resize(used);
    return read;
}

std::optional<bool> is_directory_if_present(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return S_ISDIR(status.st_mode);
}

}  // namespace trovex::recent
