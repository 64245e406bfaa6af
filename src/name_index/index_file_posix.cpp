/*
 * Maps an index file for reading and replaces it as a whole. MappedIndex::open passes from the
 * opened file through a size test and mmap to IndexView::over, and the resulting object owns the
 * mapping until it is moved from or destroyed. replace_index_file clears leftovers, fills and
 * flushes a temporary file in the same directory, and renames it over the old one. A mapping made
 * earlier keeps the old inode alive, so its readers are not disturbed.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <span>
#include <utility>

#include "common/common.hpp"
#include "common/file_opening.hpp"
#include "name_index/index_file.hpp"

namespace trovex::name_index {
namespace {

// Time and size join the inode number because a file system may give a freed number to a new file.
FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(status.st_size)};
}

// Writes all of the pieces, however few bytes each call takes.
bool write_all(int file, std::span<iovec> pieces) {
    std::size_t first = 0;
    while (first < pieces.size()) {
        // writev refuses more than IOV_MAX pieces in one call.
        const std::size_t count = std::min<std::size_t>(pieces.size() - first, IOV_MAX);
        const ssize_t written = ::writev(file, pieces.data() + first, static_cast<int>(count));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // The pieces themselves record the progress. With pieces of 100 and 50 bytes and 120
        // written, the first is passed over and the second starts 20 bytes further with 30 left.
        // The >= also passes over empty pieces, which would otherwise keep the loop from ending.
        auto left = static_cast<std::size_t>(written);
        while (first < pieces.size() && left >= pieces[first].iov_len) left -= pieces[first++].iov_len;
        if (left > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return true;
}

template <class Record>
iovec piece_of(const std::vector<Record>& records) {
    // iovec has no const form because readv uses it too; writev only reads through the pointer.
    return {const_cast<Record*>(records.data()), records.size() * sizeof(Record)};
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/index" the part before the slash is empty, so the root is named outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file's content, then its flush; the caller removes it on failure.
std::optional<std::string> fill_new_file(int file, const IndexContents& contents) {
    const FileHeader header = header_of(contents);
    // Rounding up adds less than one alignment, so this array is long enough for each of the three
    // gaps.
    static constexpr char ZEROS[SECTION_ALIGNMENT] = {};
    // The order and the gaps must follow header_of, since readers find the sections by the offsets
    // in the header.
    iovec pieces[] = {
        {const_cast<FileHeader*>(&header), sizeof header},
        {const_cast<char*>(contents.rules.data()), contents.rules.size()},
        {const_cast<char*>(ZEROS), header.directories_offset - header.rules_offset - header.rules_size},
        piece_of(contents.directories),
        piece_of(contents.entries),
        {const_cast<char*>(ZEROS), header.kinds_offset - header.entries_offset - header.entry_count * ENTRY_RECORD_SIZE},
        piece_of(contents.kinds),
        {const_cast<char*>(ZEROS), header.names_offset - header.kinds_offset - header.entry_count},
        {const_cast<char*>(contents.names.data()), contents.names.size()},
    };
    if (::fchmod(file, 0600) != 0 || !write_all(file, pieces)) return system_error_text(errno);
    // Flushed before the caller renames it: otherwise a crash could leave the new name on a file
    // whose data never reached the disk.
    if (::fsync(file) != 0) return system_error_text(errno);
    return std::nullopt;
}

}  // namespace

std::variant<MappedIndex, IndexOpenFailure> MappedIndex::open(const std::string& path) {
    using Kind = IndexOpenFailure::Kind;
    auto opened = open_regular_file(path, O_RDONLY | O_NOFOLLOW);
    if (const auto* failure = std::get_if<FileOpenFailure>(&opened)) {
        // Only ENOENT from the system means that there is no index yet; a refused link or file
        // type is Unusable.
        const bool missing = failure->kind == FileOpenFailure::Kind::System && failure->error_number == ENOENT;
        return IndexOpenFailure{missing ? Kind::Missing : Kind::Unusable, failure->text()};
    }
    const FileDescriptor& file = std::get<FileDescriptor>(opened);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return IndexOpenFailure{Kind::Unusable, system_error_text(errno)};
    const auto size = static_cast<std::size_t>(status.st_size);
    // Tested before mapping, because mmap rejects a length of 0 and the header must lie within the
    // mapping.
    if (size < HEADER_SIZE) return IndexOpenFailure{Kind::Damaged, "the file is shorter than an index header"};
    // The mapping stays valid after the descriptor is closed, so only the mapping has to be kept.
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (mapping == MAP_FAILED) return IndexOpenFailure{Kind::Unusable, system_error_text(errno)};
    auto view = IndexView::over(std::span(static_cast<const std::byte*>(mapping), size));
    if (const auto* damage = std::get_if<IndexDamage>(&view)) {
        ::munmap(mapping, size);
        return IndexOpenFailure{Kind::Damaged, std::string(damage->reason)};
    }
    // The identity comes from the open descriptor, so it describes the mapped file even if the
    // path has been given a new one meanwhile.
    return MappedIndex(mapping, size, std::get<IndexView>(view), identity_of(status));
}

// A null mapping marks the object moved from, which keeps its destructor from unmapping what the
// new owner holds.
MappedIndex::MappedIndex(MappedIndex&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)), size_(other.size_), view_(other.view_),
      identity_(other.identity_) {}

MappedIndex& MappedIndex::operator=(MappedIndex&& other) noexcept {
    if (this != &other) {
        // Must run before size_ is overwritten, since munmap needs the length of the old mapping.
        if (mapping_ != nullptr) ::munmap(mapping_, size_);
        mapping_ = std::exchange(other.mapping_, nullptr);
        size_ = other.size_;
        view_ = other.view_;
        identity_ = other.identity_;
    }
    return *this;
}

void MappedIndex::let_go(std::uint64_t from, std::uint64_t to) const {
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // Rounds inward, as the pages at the edges may hold bytes outside the range. With pages of
    // 4096 bytes, 5000 to 13000 lets go of 8192 to 12288; a range within one page gives first >=
    // end and does nothing.
    const std::uint64_t first = (from + page - 1) / page * page;
    const std::uint64_t end = std::min<std::uint64_t>(to, size_) / page * page;
    if (mapping_ != nullptr && first < end) ::madvise(static_cast<char*>(mapping_) + first, end - first, MADV_DONTNEED);
}

void MappedIndex::map_ahead(std::uint64_t from, std::uint64_t to) const {
#if defined(MADV_POPULATE_READ)
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // Rounds the start down, because madvise needs an address on a page boundary; the end may lie
    // anywhere, as the kernel rounds the length up. With pages of 4096 bytes, 5000 to 13000 starts
    // at 4096. The result is ignored: pages not mapped now are mapped when first read.
    const std::uint64_t first = from / page * page;
    const std::uint64_t end = std::min<std::uint64_t>(to, size_);
    if (mapping_ != nullptr && first < end)
        ::madvise(static_cast<char*>(mapping_) + first, end - first, MADV_POPULATE_READ);
#else
    (void)from;
    (void)to;
#endif
}

MappedIndex::~MappedIndex() {
    if (mapping_ != nullptr) ::munmap(mapping_, size_);
}

std::optional<FileIdentity> file_identity(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return identity_of(status);
}

namespace {

// Removes the new files of refreshes that ended before their rename (killed at
// logout, say): under the lock no other refresh is writing one.
void remove_unfinished_replacements(const std::string& path) {
    const std::string directory = directory_of(path);
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path serves as the
    // name.
    const std::string prefix = path.substr(path.rfind('/') + 1) + ".new-";
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // The six characters are those mkostemp puts in place of XXXXXX in replace_index_file, so
        // both patterns must stay alike.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && entry->d_type != DT_DIR)
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace

std::optional<std::string> replace_index_file(const std::string& path, const IndexContents& contents) {
    // What stands at the path must be an index or nothing: a FIFO or a
    // directory there is the user's, not ours to replace.
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return "not a regular file but " + std::string(file_type_name(status.st_mode));
    remove_unfinished_replacements(path);
    std::string temporary = path + ".new-XXXXXX";
    // mkostemp writes the chosen name into `temporary`, which the rename and the unlink below then
    // use. The file lies beside `path` because rename cannot cross file systems.
    const FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return system_error_text(errno);
    std::optional<std::string> problem = fill_new_file(file.get(), contents);
    if (!problem && ::rename(temporary.c_str(), path.c_str()) != 0) problem = system_error_text(errno);
    if (problem) {
        ::unlink(temporary.c_str());
        return problem;
    }
    // The rename itself lasts once the directory is flushed too.
    const FileDescriptor directory(::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new index is already in place here, so a failed flush is not reported.
    if (directory.get() >= 0) ::fsync(directory.get());
    return std::nullopt;
}

std::optional<std::string> make_private_directory(const std::string& directory) {
    // The search starts at 1 so that a leading slash gives no empty part. "/a/b" makes "/a" first,
    // then "/a/b" once no slash is left.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return part + ": " + system_error_text(errno);
        if (slash == std::string::npos) break;
    }
    // mkdir reports EEXIST for a plain file too, so the last part is checked here; stat follows
    // links, so a link to a directory is accepted.
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0) return directory + ": " + system_error_text(errno);
    if (!S_ISDIR(status.st_mode)) return directory + ": not a directory";
    return std::nullopt;
}

}  // namespace trovex::name_index
