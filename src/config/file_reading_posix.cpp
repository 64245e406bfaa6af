#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config/file_reading.hpp"

namespace trovex::config_detail {
namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;


class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { ::close(descriptor_); }

    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

std::variant<std::string, SystemError> read_whole_file(const std::string& path) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return SystemError{errno};
    const FileDescriptor file(descriptor);

    std::string contents;
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && status.st_size > 0)
        contents.reserve(static_cast<std::size_t>(status.st_size));
    for (;;) {
        const std::size_t used = contents.size();
        contents.resize(used + READ_CHUNK);
        const ssize_t count = ::read(file.get(), contents.data() + used, READ_CHUNK);
        if (count < 0) {
            contents.resize(used);
            if (errno == EINTR) continue;
            return SystemError{errno};
        }
        contents.resize(used + static_cast<std::size_t>(count));
        if (count == 0) return contents;
    }
}

}  // namespace trovex::config_detail
