/*
 * Supplies the library check with directory listings and file bytes through POSIX calls.
 * read_header_version opens the file, wraps it in an OpenedFile and lets read_loader_header pull
 * the pieces it needs, then asks the wrapper whether a read failed.
 */
#include "plugin_library.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "common/common.hpp"
#include "common/file_opening.hpp"
#include "loader_header_reading.hpp"

namespace trovex::check_config {
namespace {

// An opened library file, read with pread; the first read error is kept.
class OpenedFile final : public FileBytes {
public:
    OpenedFile(const FileDescriptor& file, std::uint64_t size) : file_(file), size_(size) {}

    std::optional<std::string> read(std::uint64_t offset, std::size_t size) override {
        // Comparing with size_ - offset avoids the sum offset + size, which could wrap around.
        if (offset > size_ || size > size_ - offset) return std::nullopt;
        std::string bytes(size, '\0');
        for (std::size_t done = 0; done < size;) {
            const ssize_t count = ::pread(file_.get(), bytes.data() + done, size - done,
                                          static_cast<off_t>(offset + done));
            if (count < 0 && errno == EINTR) continue;
            if (count < 0 && error_number_ == 0) error_number_ = errno;
            // A count of zero means the file ended earlier than its recorded size; that gives
            // nothing, but sets no error number.
            if (count <= 0) return std::nullopt;
            done += static_cast<std::size_t>(count);
        }
        return bytes;
    }

    int error_number() const { return error_number_; }

private:
    // A reference, so the descriptor must outlive this object.
    const FileDescriptor& file_;
    std::uint64_t size_;
    int error_number_ = 0;
};

}  // namespace

std::variant<std::vector<std::string>, int> directory_entries(const std::string& directory) {
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr) return errno;
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and errno alone tells them apart, so
    // it is cleared first.
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // Saved at once, because closedir may change errno.
    const int error = errno;
    ::closedir(stream);
    if (error != 0) return error;
    return names;
}

HeaderReading read_header_version(const std::string& path) {
    const std::variant<FileDescriptor, FileOpenFailure> opened = open_regular_file(path, O_RDONLY);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) return NotLoaded{failure->text()};
    const FileDescriptor& file = std::get<FileDescriptor>(opened);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return NotLoaded{system_error_text(errno)};
    OpenedFile bytes(file, static_cast<std::uint64_t>(status.st_size));
    HeaderReading reading = read_loader_header(bytes);
    // A failed read reaches the parser as missing bytes, which it would blame on a damaged file,
    // so the system error takes precedence.
    if (bytes.error_number() != 0) return NotLoaded{system_error_text(bytes.error_number())};
    return reading;
}

}  // namespace trovex::check_config
