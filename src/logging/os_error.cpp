/*
 * Turns system error numbers and failed file opens into text records for error messages. A number
 * gets its kind name from a table and its description from c_library_description, which goes in
 * quoted. An open failure that is not a system error takes a second record shape, without a code
 * and with the failure's own text.
 */
#include "logging/os_error.hpp"

#include <cerrno>
#include <string_view>

#include "common/common.hpp"

namespace trovex::logging_detail {
namespace {

struct KindName {
    int code;
    const char* kind;
};

// EPERM and EACCES share a kind, so only the code in the record tells them apart. No code appears
// twice, so the order of entries does not matter.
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
        // The backslash goes in before the character it escapes: a"b becomes "a\"b" with the outer
        // quotes.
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
    // Zero and unlisted codes end here, so the result is never null and os_error_record can join
    // it to a string.
    return "Uncategorized";
}

std::string os_error_record(int code) {
    std::string record = "Os { code: " + std::to_string(code) + ", kind: " + os_error_kind(code) + ", message: ";
    append_quoted(record, c_library_description(code));
    record += " }";
    return record;
}

std::string open_failure_record(const FileOpenFailure& failure) {
    // The error number is read only for this kind; the others are reported as InvalidInput.
    if (failure.kind == FileOpenFailure::Kind::System) return os_error_record(failure.error_number);
    std::string record = "Error { kind: InvalidInput, message: ";
    append_quoted(record, failure.text());
    record += " }";
    return record;
}

}  // namespace trovex::logging_detail
