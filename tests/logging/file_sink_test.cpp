#include "logging/file_sink.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include "allocation_failure.hpp"
#include "temporary_directory.hpp"

namespace trovex::logging_detail {
namespace {

using testing_support::fail_next_allocation;
using testing_support::TemporaryDirectory;

std::size_t open_descriptor_count() {
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

TEST(OpenLogFile, SinkThatCannotBeMadeLeavesNoDescriptorOpen) {
    const TemporaryDirectory directory;
    const std::string path = directory.file("trovex.log");
    const std::size_t before = open_descriptor_count();
    EXPECT_THROW((fail_next_allocation(), open_log_file(path)), std::bad_alloc);
    EXPECT_EQ(open_descriptor_count(), before);
    EXPECT_TRUE(std::filesystem::exists(path));  // it was opened, and so created, first
}

// Whether thread `thread` of this process is blocked in the system call openat.
bool blocked_in_openat(pid_t thread) {
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return call >> number && number == SYS_openat;
}

// Opening a FIFO for writing waits for a reader; a signal whose handler does not
// ask for restarting interrupts that wait, and the opening must go on waiting.
TEST(OpenLogFile, OpeningInterruptedByASignalIsRepeated) {
    const TemporaryDirectory directory;
    const std::string path = directory.file("trovex.log");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    struct sigaction interrupting {};
    interrupting.sa_handler = [](int) {};
    sigemptyset(&interrupting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &interrupting, &previous), 0);

    const pid_t opening_thread = static_cast<pid_t>(syscall(SYS_gettid));
    const pthread_t opening_handle = pthread_self();
    int reader = -1;
    std::thread interrupter([&] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!blocked_in_openat(opening_thread) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pthread_kill(opening_handle, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // lets a repeated opening finish
    });
    auto opened = open_log_file(path);
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    close(reader);

    const auto* failure = std::get_if<OpenFailure>(&opened);
    EXPECT_EQ(failure, nullptr) << "error " << failure->os_error;
}

}  // namespace
}  // namespace trovex::logging_detail
