/*
 * Keeps refreshes of one index apart with flock on a file beside it, and uses that file's
 * modification time as a second record of when the index was current. A refresh calls take, holds
 * the returned object while it works, and may call mark_refreshed on it. The two free functions
 * need no such object and only look at the files.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "common/common.hpp"
#include "name_index/index_lock.hpp"

namespace trovex::name_index {
namespace {

std::optional<std::int64_t> modified_at(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

// A signal can interrupt a waiting flock, so EINTR starts it again; any other failure leaves errno
// for the caller.
int lock_waiting(int file, int operation) {
    int result;
    do {
        result = ::flock(file, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

std::string lock_path_of(const std::string& index_path) { return index_path + ".lock"; }

std::variant<IndexLock, RefreshUnderWay, std::string> IndexLock::take(const std::string& index_path, bool wait) {
    auto opened = open_regular_file(lock_path_of(index_path), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (auto* failure = std::get_if<FileOpenFailure>(&opened))
        return lock_path_of(index_path) + ": " + failure->text();
    FileDescriptor file = std::move(std::get<FileDescriptor>(opened));
    if (lock_waiting(file.get(), LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        if (errno == EWOULDBLOCK) return RefreshUnderWay{};
        return lock_path_of(index_path) + ": " + system_error_text(errno);
    }
    return IndexLock(std::move(file));
}

void IndexLock::mark_refreshed() const { ::futimens(file_.get(), nullptr); }

bool refresh_under_way(const std::string& index_path) {
    auto opened = open_regular_file(lock_path_of(index_path), O_RDONLY | O_NOFOLLOW);
    const auto* file = std::get_if<FileDescriptor>(&opened);
    if (file == nullptr) return false;
    // A shared lock is asked for so that two askers do not take each other for a refresh.
    return lock_waiting(file->get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

std::optional<std::int64_t> last_refresh(const std::string& index_path) {
    const std::optional<std::int64_t> written = modified_at(index_path);
    if (!written) return std::nullopt;
    // The lock file may be the newer of the two when a refresh changed nothing; without an index,
    // its time alone counts for nothing.
    return std::max(*written, modified_at(lock_path_of(index_path)).value_or(*written));
}

}  // namespace trovex::name_index
