// The plugin driven by launchers written in C, in a process without a C++
// runtime of its own: threads, the log and its flush at exit must all work
// there, for the interface-0.1 library under the launcher before 25.8 and for
// the interface-25 one under a provider that exits while queries still run.
#include <gtest/gtest.h>

#include <string>

#include "shell_command.hpp"
#include "temporary_directory.hpp"

namespace {

using trovex::testing_support::read_file;
using trovex::testing_support::run_shell_command;
using trovex::testing_support::TemporaryDirectory;

struct CHost {
    const char* name;
    const char* program;
    const char* library;
    const char* prefix;  // configured; for interface 25 the first query comes right after init
};

void PrintTo(const CHost& host, std::ostream* out) { *out << host.name; }

class CHostRun : public testing::TestWithParam<CHost> {};

TEST_P(CHostRun, RunsAQueryAndASelectionAndLeavesTheLogWritten) {
    const TemporaryDirectory directory;
    const std::string prefix = GetParam().prefix;
    directory.write("trovex.obn", "(prefix: \"" + prefix + "\", log: Some(\"trovex.log\"))");

    const auto [status, output] = run_shell_command("PATH=/nonexistent HOME=/home/ana " +
                                                    std::string(GetParam().program) + " " + GetParam().library + " " +
                                                    directory.path() + " '" + prefix + " ~/x'");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("name Trovex, icon window-new\n1 result(s)\nselection answered Close\n"), std::string::npos)
        << output;

    // The host has exited: whatever was queued had to be written on the way out.
    const std::string log = read_file(directory.file("trovex.log"));
    for (const std::string& line : {std::string("Tracing initialized\n"), "Title: \"" + prefix + " ~/x\"\n",
                                   std::string("Argument: /home/ana/x\n"),
                                   std::string("Running Command: \"trovex\" \"open\" \"/home/ana/x\"\n"),
                                   std::string("No such file or directory (os error 2)\n")})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing from:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, CHostRun,
                         testing::Values(CHost{"interface_0_1", C_HOST, TROVEX_LIBRARY_0_1, ":open"},
                                         CHost{"interface_25", C_HOST_25, TROVEX_LIBRARY_25, ":go"}),
                         [](const testing::TestParamInfo<CHost>& info) { return std::string(info.param.name); });

// The plugin's own runtime catches the failure inside the operation, and its guard
// ends the process with the report instead of letting it unwind into the host.
TEST(CHost, GrowthPastTheAddressSpaceEndsTheProcessThroughTheGuard) {
    const auto [status, output] = run_shell_command(std::string(OVERSIZED_GROWTH) + " " + TROVEX_LIBRARY_0_1);
    EXPECT_EQ(status, 1) << output;
    EXPECT_EQ(output.rfind("trovex: std::bad_alloc\n\nfile:", 0), 0u) << output;
    EXPECT_NE(output.find("Attempted to panic across the ffi boundary.\n"), std::string::npos) << output;
}

}  // namespace
