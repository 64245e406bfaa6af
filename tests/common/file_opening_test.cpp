// Outside files that could hold the caller are refused at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <variant>

#include "common/file_opening.hpp"
#include "temporary_directory.hpp"

namespace trovex {
namespace {

using testing_support::TemporaryDirectory;

// Opens a path that must be refused and hands back the failure. If the file was opened after all,
// the expectation is recorded and an empty failure returned, since std::get on the wrong
// alternative would throw and hide the message.
FileOpenFailure failure_of(const std::string& path, int flags) {
    auto opened = open_regular_file(path, flags, 0666);
    EXPECT_TRUE(std::holds_alternative<FileOpenFailure>(opened)) << path;
    return std::holds_alternative<FileOpenFailure>(opened) ? std::get<FileOpenFailure>(opened) : FileOpenFailure{};
}

TEST(OpenRegularFile, OpensARegularFileBlockingAndCloseOnExec) {
    const TemporaryDirectory directory;
    const std::string path = directory.path() + "/file";
    auto opened = open_regular_file(path, O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_TRUE(std::holds_alternative<FileDescriptor>(opened));
    // The number is only borrowed: the FileDescriptor inside the variant has to outlive both fcntl
    // calls.
    const int descriptor = std::get<FileDescriptor>(opened).get();
    // Non-blocking mode is a status flag, read with F_GETFL, while close-on-exec belongs to the
    // descriptor and needs F_GETFD.
    EXPECT_EQ(::fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
}

// A plain blocking open of a FIFO waits for the other end, and nothing here opens one, so an
// opening that waited would hang this test.
TEST(OpenRegularFile, RefusesAFifoForReadingAndWritingWithoutWaiting) {
    const TemporaryDirectory directory;
    const std::string path = directory.path() + "/fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const FileOpenFailure reading = failure_of(path, O_RDONLY);
    EXPECT_EQ(reading.text(), "not a regular file but a FIFO");
    // Without a reader, a non-blocking opening for writing fails at once; the
    // failure still says what the file is.
    EXPECT_EQ(failure_of(path, O_WRONLY | O_APPEND).text(), "not a regular file but a FIFO");
}

TEST(OpenRegularFile, RefusesDevicesDirectoriesAndANulInThePath) {
    EXPECT_EQ(failure_of("/dev/zero", O_RDONLY).text(), "not a regular file but a character device");
    EXPECT_EQ(failure_of("/", O_RDONLY).error_number, EISDIR);
    // The explicit length 8 keeps the NUL and the two characters after it; built from the literal
    // alone, the string would end at "a.log".
    EXPECT_EQ(failure_of(std::string("a.log\0.b", 8), O_WRONLY).text(), "file name contained an unexpected NUL byte");
    EXPECT_EQ(failure_of("/nonexistent/x", O_RDONLY).text(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace trovex
