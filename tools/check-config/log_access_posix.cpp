/*
 * Predicts the outcome of opening a log by opening an existing file for real, without O_CREAT, and
 * by examining the directory when the file is missing. An empty result means success.
 */
#include "log_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <variant>

namespace trovex::check_config {
namespace {

FileOpenFailure system_failure(int error_number) { return {FileOpenFailure::Kind::System, error_number, {}}; }

// A missing file is created, provided its directory exists and may be written.
std::optional<FileOpenFailure> creation_failure(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "log" gives ".", "/log" gives "/" and "/var/log/x" gives "/var/log".
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0) return system_failure(errno);
    if (!S_ISDIR(status.st_mode)) return system_failure(ENOTDIR);
    // Creating an entry takes both write and search permission on the directory.
    if (::access(directory.c_str(), W_OK | X_OK) != 0) return system_failure(errno);
    return std::nullopt;
}

}  // namespace

std::optional<FileOpenFailure> log_open_failure(const std::string& path) {
    const std::variant<FileDescriptor, FileOpenFailure> opened = open_regular_file(path, O_WRONLY | O_APPEND);
    if (std::holds_alternative<FileDescriptor>(opened)) return std::nullopt;
    const FileOpenFailure& failure = std::get<FileOpenFailure>(opened);
    if (failure.kind != FileOpenFailure::Kind::System) return failure;
    // ENOENT may also mean a missing directory, which creation_failure then reports from its own
    // stat.
    if (failure.error_number == ENOENT) return creation_failure(path);
    return failure;
}

}  // namespace trovex::check_config
