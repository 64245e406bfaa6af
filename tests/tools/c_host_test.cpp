// The plugin driven by a launcher written in C, in a process without a C++
// runtime of its own: threads, the log and its flush at exit must all work there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "temporary_directory.hpp"

namespace {

using trovex::testing_support::read_file;
using trovex::testing_support::TemporaryDirectory;

TEST(CHost, RunsAQueryAndASelectionAndLeavesTheLogWritten) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":open\", log: Some(\"trovex.log\"))");

    const std::string command = "PATH=/nonexistent HOME=/home/ana " + std::string(C_HOST) + " " + TROVEX_LIBRARY +
                                " " + directory.path() + " ':open ~/x' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[1024];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("name Trovex, icon window-new\n1 result(s)\nselection answered Close\n"), std::string::npos)
        << output;

    // The host has exited: whatever was queued had to be written on the way out.
    const std::string log = read_file(directory.file("trovex.log"));
    for (const char* line : {"Tracing initialized\n", "Title: \":open ~/x\"\n", "Argument: /home/ana/x\n",
                             "Running Command: \"trovex\" \"open\" \"/home/ana/x\"\n",
                             "No such file or directory (os error 2)\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing from:\n" << log;
}

// The plugin's own runtime catches the failure inside the operation, and its guard
// ends the process with the report instead of letting it unwind into the host.
TEST(CHost, GrowthPastTheAddressSpaceEndsTheProcessThroughTheGuard) {
    const std::string command = std::string(OVERSIZED_GROWTH) + " " + TROVEX_LIBRARY + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[1024];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_EQ(output.rfind("trovex: std::bad_alloc\n\nfile:", 0), 0u) << output;
    EXPECT_NE(output.find("Attempted to panic across the ffi boundary.\n"), std::string::npos) << output;
}

}  // namespace
