// The plugin driven by a launcher written in C, in a process without a C++
// runtime of its own: threads, the log and its flush at exit must all work there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CHost, RunsAQueryAndASelectionAndLeavesTheLogWritten) {
    char pattern[] = "/tmp/trovex-c-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path directory = pattern;
    std::ofstream(directory / "trovex.obn") << "(prefix: \":open\", log: Some(\"trovex.log\"))";

    const std::string command = "PATH=/nonexistent HOME=/home/ana " + std::string(C_HOST) + " " + TROVEX_LIBRARY +
                                " " + directory.string() + " ':open ~/x' 2>&1";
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
    const std::string log = read_file(directory / "trovex.log");
    for (const char* line : {"Tracing initialized\n", "Title: \":open ~/x\"\n", "Argument: /home/ana/x\n",
                             "Running Command: \"trovex\" \"open\" \"/home/ana/x\"\n",
                             "No such file or directory (os error 2)\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing from:\n" << log;
    std::filesystem::remove_all(directory);
}

}  // namespace
