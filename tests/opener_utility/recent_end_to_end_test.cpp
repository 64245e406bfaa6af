// Recent files end to end, through the launcher stand-in with each plugin
// library and the built `trovex` on the test desktop: what the plugin opened is
// in the desktop's list, the prefix alone then lists it first, typed words find
// it, and selecting it opens it; with the desktop's privacy switch off nothing
// is recorded and nothing listed.
#include <gtest/gtest.h>

#include <chrono>

#include "opener_fixture.hpp"

namespace trovex::opener_utility_testing {
namespace {

using namespace std::chrono_literals;

constexpr char BROWSING_CONFIG[] = "(prefix: \":open\", browse: true)";

std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

class RecentEndToEnd : public testing::TestWithParam<const char*> {
protected:
    RecentEndToEnd() { furnish(fixture_); }

    ProgramRun launcher(const std::vector<std::string>& options, const std::string& records,
                        const std::vector<std::string>& extra_environment = {}) const {
        std::vector<std::string> arguments{LAUNCHER_SIM, "--config", BROWSING_CONFIG};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(GetParam());
        ProgramStart start{arguments, fixture_.environment(records), fixture_.root()};
        std::erase_if(start.environment, [](const std::string& v) { return v.starts_with("PATH="); });
        start.environment.push_back("PATH=" + directory_of(opener_program()) + ":" + fixture_.program_dir());
        start.environment.insert(start.environment.end(), extra_environment.begin(), extra_environment.end());
        return run_program(start);
    }

    // Opens `typed` by the first result, as a user who typed the whole path does.
    void open_typed(const std::string& typed, const std::vector<std::string>& extra_environment = {}) const {
        const std::string records = record_dir(fixture_, "typed-" + std::to_string(++runs_));
        const ProgramRun run = launcher({"--query", ":open " + typed, "--select", "0"}, records, extra_environment);
        ASSERT_EQ(run.exit_status, 0) << run.output << run.error;
        ASSERT_TRUE(desktop_fixture::wait_for_record(records, 10s)) << run.output << run.error;
    }

    // The results that `query` shows, one line each, as the stand-in prints them.
    std::string results_of(const std::string& query, const std::vector<std::string>& extra_environment = {}) const {
        const ProgramRun run = launcher({"--query", query}, record_dir(fixture_, "listing"), extra_environment);
        std::string results;
        for (std::size_t at = run.output.find("\n  ["); at != std::string::npos; at = run.output.find("\n  [", at + 1))
            results.append(run.output.substr(at + 1, run.output.find('\n', at + 1) - at));
        return results;
    }

    const DesktopFixture fixture_;
    mutable int runs_ = 0;
};

TEST_P(RecentEndToEnd, WhatWasOpenedIsListedFirstAndOpensAgain) {
    open_typed("~/doc.pdf");
    open_typed("~/notes.txt");
    EXPECT_EQ(results_of(":open"),
              "  [0] title \":open\", description \"\"\n"
              "  [1] title \"notes.txt\", description \"~/notes.txt\", icon \"text-x-generic\"\n"
              "  [2] title \"doc.pdf\", description \"~/doc.pdf\", icon \"x-office-document\"\n");
    EXPECT_EQ(results_of(":open DOC"), "  [0] title \":open DOC\", description \" DOC\"\n");
    EXPECT_EQ(results_of(":open do"),
              "  [0] title \":open do\", description \" do\"\n"
              "  [1] title \"doc.pdf\", description \"~/doc.pdf\", icon \"x-office-document\"\n");

    const std::string records = record_dir(fixture_, "recent-selection");
    const ProgramRun run = launcher({"--query", ":open do", "--select", "1"}, records);
    EXPECT_EQ(run.exit_status, 0) << run.output << run.error;
    const auto record = desktop_fixture::wait_for_record(records, 10s);
    ASSERT_TRUE(record) << run.output << run.error;
    EXPECT_EQ(record->arguments, (std::vector<std::string>{"pdf-viewer", fixture_.home() + "/doc.pdf"}));
    // Opened again, it is now the newest.
    EXPECT_NE(results_of(":open ").find("  [1] title \"doc.pdf\""), std::string::npos);
}

TEST_P(RecentEndToEnd, WithThePrivacySwitchOffNothingIsRecordedOrListed) {
    fixture_.write_file("schemas/privacy.gschema.xml",
                        "<schemalist><schema id=\"org.gnome.desktop.privacy\" path=\"/org/gnome/desktop/privacy/\">"
                        "<key name=\"remember-recent-files\" type=\"b\"><default>false</default></key>"
                        "</schema></schemalist>");
    const ProgramRun compiled = run_program({{GLIB_COMPILE_SCHEMAS, fixture_.root() + "/schemas"}, {}, "/"});
    ASSERT_EQ(compiled.exit_status, 0) << compiled.error;
    const std::vector<std::string> privacy{"GSETTINGS_BACKEND=memory", "GSETTINGS_SCHEMA_DIR=" + fixture_.root() + "/schemas"};
    open_typed("~/doc.pdf", privacy);
    EXPECT_EQ(results_of(":open", privacy), "  [0] title \":open\", description \"\"\n");
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, RecentEndToEnd, testing::Values(TROVEX_LIBRARY_25, TROVEX_LIBRARY_0_1),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).ends_with("-0.1.so") ? "interface_0_1" : "interface_25";
                         });

}  // namespace
}  // namespace trovex::opener_utility_testing
