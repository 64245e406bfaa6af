#include "logging/os_error.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "logging/logging.hpp"
#include "logging/utf8.hpp"

namespace trovex::logging_detail {
namespace {

// strerror_r comes in two shapes; each overload accepts one of them.
[[maybe_unused]] const char* description_from(const char* gnu_result, const char*) { return gnu_result; }
[[maybe_unused]] const char* description_from(int xsi_result, const char* buffer) {
    return xsi_result == 0 ? buffer : "Unknown error";
}

struct KindName {
    int code;
    const char* kind;
};

constexpr KindName KIND_NAMES[] = {
    {EPERM, "PermissionDenied"},
    {EACCES, "PermissionDenied"},
    {ENOENT, "NotFound"},
    {EINTR, "Interrupted"},
    {E2BIG, "ArgumentListTooLong"},
    {EAGAIN, "WouldBlock"},
    {ENOMEM, "OutOfMemory"},
    {EBUSY, "ResourceBusy"},
    {EEXIST, "AlreadyExists"},
    {EXDEV, "CrossesDevices"},
    {ENOTDIR, "NotADirectory"},
    {EISDIR, "IsADirectory"},
    {EINVAL, "InvalidInput"},
    {ETXTBSY, "ExecutableFileBusy"},
    {EFBIG, "FileTooLarge"},
    {ENOSPC, "StorageFull"},
    {ESPIPE, "NotSeekable"},
    {EROFS, "ReadOnlyFilesystem"},
    {EMLINK, "TooManyLinks"},
    {EPIPE, "BrokenPipe"},
    {EDEADLK, "Deadlock"},
    {ENAMETOOLONG, "InvalidFilename"},
    {ENOSYS, "Unsupported"},
    {ENOTEMPTY, "DirectoryNotEmpty"},
    {ELOOP, "FilesystemLoop"},
    {EADDRINUSE, "AddrInUse"},
    {EADDRNOTAVAIL, "AddrNotAvailable"},
    {ENETDOWN, "NetworkDown"},
    {ENETUNREACH, "NetworkUnreachable"},
    {ECONNABORTED, "ConnectionAborted"},
    {ECONNRESET, "ConnectionReset"},
    {ENOTCONN, "NotConnected"},
    {ETIMEDOUT, "TimedOut"},
    {ECONNREFUSED, "ConnectionRefused"},
    {EHOSTUNREACH, "HostUnreachable"},
    {ESTALE, "StaleNetworkFileHandle"},
    {EDQUOT, "QuotaExceeded"},
};

// Quotes `text` so that it reads back unchanged: quotes and backslashes are escaped.
void append_quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace

const char* os_error_kind(int code) {
    for (const KindName& entry : KIND_NAMES) {
        if (entry.code == code) return entry.kind;
    }
    return "Uncategorized";
}


// Into a buffer of 128 bytes, with anything that is not UTF-8 replaced.
std::string c_library_description(int code) {
    char buffer[128] = {};
    std::string description;
    utf8::append_replacing_invalid(description, description_from(strerror_r(code, buffer, sizeof buffer), buffer));
    return description;
}

std::string os_error_record(int code) {
    std::string record = "Os { code: " + std::to_string(code) + ", kind: " + os_error_kind(code) + ", message: ";
    append_quoted(record, c_library_description(code));
    record += " }";
    return record;
}

}  // namespace trovex::logging_detail

namespace trovex {

void SystemErrorText::append_to(std::string& out) const {
    out.append(logging_detail::c_library_description(error_number));
    out.append(" (os error ").append(std::to_string(error_number)).push_back(')');
}

std::string system_error_text(int error_number) {
    std::string text;
    SystemErrorText{error_number}.append_to(text);
    return text;
}

}  // namespace trovex
