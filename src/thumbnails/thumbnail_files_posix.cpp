// The fail/ folder is read with the system calls themselves, through syscall(),
// which the library imports already, as browsing reads directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <variant>
#include <vector>

#include "common/directory_records.hpp"
#include "common/file_opening.hpp"
#include "thumbnails/png_text.hpp"
#include "thumbnails/thumbnail_files.hpp"
#include "thumbnails/thumbnails.hpp"

namespace trovex::thumbnails {
namespace {

// Enough for the chunks before the image data of the thumbnails that the
// usual thumbnailers write; more is read only when they go on.
constexpr std::size_t FIRST_READ = 4096;
constexpr std::size_t SMALLEST_END_CHUNK = 12;  // IEND: length, type, CRC
constexpr std::size_t FAILURE_FOLDERS_BUFFER = 4096;

// Reads into `buffer` from `size_before` up to its size; the new size, short only at the end of the file.
std::size_t read_more(int file, std::vector<unsigned char>& buffer, std::size_t size_before) {
    std::size_t filled = size_before;
    while (filled < buffer.size()) {
        const ssize_t got = ::read(file, buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

}  // namespace

bool is_valid_thumbnail(const std::string& thumbnail, std::string_view uri, const FileFacts& facts) {
    auto opened = open_regular_file(thumbnail, O_RDONLY);
    if (!std::holds_alternative<FileDescriptor>(opened)) return false;
    const int file = std::get<FileDescriptor>(opened).get();

    std::vector<unsigned char> buffer(FIRST_READ);
    std::size_t filled = read_more(file, buffer, 0);
    bool whole_file = filled < buffer.size();
    PngTextReading reading = read_png_text({buffer.data(), filled});
    if (reading.state == PngTextReading::State::Incomplete && !whole_file) {
        buffer.resize(THUMBNAIL_READ_LIMIT);
        filled = read_more(file, buffer, filled);
        whole_file = filled < buffer.size();
        reading = read_png_text({buffer.data(), filled});
    }
    if (reading.state != PngTextReading::State::Complete || !describes(reading.text, uri, facts)) return false;

    // A thumbnail cut short inside its image would show as a broken picture.
    std::uint64_t file_size = filled;
    if (!whole_file) {
        struct stat status {};
        if (::fstat(file, &status) != 0) return false;
        file_size = static_cast<std::uint64_t>(status.st_size);
    }
    return file_size >= reading.image_data_end + SMALLEST_END_CHUNK;
}

bool failure_recorded(const std::string& folder, std::string_view file_name) {
    const FileDescriptor failures(
        ::open((folder + "/fail").c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (failures.get() < 0) return false;
    std::string inside(1, '/');
    inside.append(file_name);
    alignas(LinuxDirent64) char buffer[FAILURE_FOLDERS_BUFFER];
    // One folder for each thumbnailer that recorded failures.
    bool recorded = false;
    read_directory_records(failures.get(), buffer, sizeof buffer, [&](const LinuxDirent64& entry) {
        struct stat status {};
        recorded = syscall(SYS_newfstatat, failures.get(), (entry.name + inside).c_str(), &status, 0) == 0;
        return !recorded;
    });
    return recorded;
}

FoldersStamp folders_stamp(const std::string& folder) {
    FoldersStamp stamp;
    for (std::size_t k = 0; k < THUMBNAIL_SIZES.size(); ++k) {
        struct stat status {};
        if (::stat((folder + "/" + std::string(THUMBNAIL_SIZES[k])).c_str(), &status) != 0) continue;
        stamp.times[2 * k] = status.st_mtim.tv_sec;
        stamp.times[2 * k + 1] = status.st_mtim.tv_nsec;
    }
    return stamp;
}

std::optional<std::string> icon_of_file(ThumbnailIcons& thumbnails, const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return thumbnails.icon_for(path, status);
}

}  // namespace trovex::thumbnails
