// The plugin, loaded by the launcher stand-in, runs the built `trovex` when its
// result is selected, and the application of the desktop's associations gets
// the expanded path.
#include <gtest/gtest.h>

#include <chrono>

#include "opener_fixture.hpp"

namespace trovex::opener_utility_testing {
namespace {

using namespace std::chrono_literals;

std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

TEST(EndToEnd, SelectingTheResultOpensTheExpandedPathWithThePdfApplication) {
    const DesktopFixture fixture;
    furnish(fixture);
    const std::string records = record_dir(fixture, "selection");
    ProgramStart start{{LAUNCHER_SIM, "--query", ":open ~/doc.pdf", "--select", "0", TROVEX_LIBRARY},
                       fixture.environment(records), fixture.root()};
    std::erase_if(start.environment, [](const std::string& v) { return v.starts_with("PATH="); });
    start.environment.push_back("PATH=" + directory_of(opener_program()) + ":" + fixture.program_dir());

    const ProgramRun run = run_program(start);
    EXPECT_EQ(run.exit_status, 0) << run.output << run.error;
    EXPECT_NE(run.output.find("selected [0]: Close\n"), std::string::npos) << run.output;
    const auto record = desktop_fixture::wait_for_record(records, 10s);
    ASSERT_TRUE(record) << run.output << run.error;
    EXPECT_EQ(record->arguments, (std::vector<std::string>{"pdf-viewer", fixture.home() + "/doc.pdf"}));
}

}  // namespace
}  // namespace trovex::opener_utility_testing
