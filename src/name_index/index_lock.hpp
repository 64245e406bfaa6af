// One refresh at a time per index: an advisory lock on a file beside it, whose
// modification time also tells when the index was last found current.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "common/file_opening.hpp"

namespace trovex::name_index {

// The lock file of the index at `index_path`.
std::string lock_path_of(const std::string& index_path);

// Another refresh holds the lock.
struct RefreshUnderWay {};

class IndexLock {
public:
    // [main thread] Takes the lock of the index at `index_path`, waiting for it
    // when `wait` is set; gives why when the lock file cannot be used.
    static std::variant<IndexLock, RefreshUnderWay, std::string> take(const std::string& index_path, bool wait);

    // [main thread] Records that the index was found current now.
    void mark_refreshed() const;

private:
    explicit IndexLock(FileDescriptor file) : file_(std::move(file)) {}

    FileDescriptor file_;  // the lock goes with it
};

// [any thread] Whether a refresh of the index at `index_path` holds its lock.
bool refresh_under_way(const std::string& index_path);

// [any thread] When the index at `index_path` was last written or found
// current, in nanoseconds since the epoch; nothing when it was never made.
std::optional<std::int64_t> last_refresh(const std::string& index_path);

}  // namespace trovex::name_index
