#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct SimRun {
    int status;
    std::string output;
};

std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

SimRun launcher_sim(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " " + std::string(LAUNCHER_SIM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    SimRun run{-1, {}};
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(LauncherSim, AcceptsThePluginAndRunsAQueryAndASelection) {
    const SimRun run = launcher_sim("--query " + shell_quoted(":open ~/notes.pdf") + " --select 0 " + TROVEX_LIBRARY);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("plugin: \"Trovex\", icon \"window-new\"\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("query \":open ~/notes.pdf\": request 0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[0] title \":open ~/notes.pdf\", description \" ~/notes.pdf\"\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("selected [0]: Close\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("0 not released, 0 released twice\n"), std::string::npos) << run.output;
}

TEST(LauncherSim, SelectionRunsTheOpenerWithTheExpandedArgument) {
    const SimRun run = launcher_sim("--fake-opener --query " + shell_quoted(":open  ~/$DOC\t") + " --select 0 " +
                                        TROVEX_LIBRARY,
                                    "HOME=/home/ana DOC=notes.pdf");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("opener ran: \"trovex\" \"open\" \"/home/ana/notes.pdf\"\n"), std::string::npos)
        << run.output;
}

TEST(LauncherSim, ShowsOnlyTheLastOfSeveralQueries) {
    const SimRun run = launcher_sim("--query :o --query :op --query " + shell_quoted(":open x") + " " + TROVEX_LIBRARY);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("request 2: Ready"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[0] title \":open x\", description \" x\"\n"), std::string::npos) << run.output;
}

TEST(LauncherSim, NonMatchingQueryShowsNoResult) {
    const SimRun run = launcher_sim("--query " + shell_quoted(":Open x") + " " + TROVEX_LIBRARY);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("0 result(s)\n"), std::string::npos) << run.output;
}

struct FaultCase {
    const char* library;
    const char* expected;  // what the stand-in must say
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.library; }

class RefusesFault : public testing::TestWithParam<FaultCase> {};

TEST_P(RefusesFault, NamesTheLoadersError) {
    const std::string library = std::string(FAULT_LIBRARY_DIR) + "/libfault_" + GetParam().library + ".so";
    const SimRun run = launcher_sim("--query :open " + library);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(GetParam().expected), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Loader, RefusesFault,
    testing::Values(FaultCase{"no_header", ": GetSymbolError: "},
                    FaultCase{"wrong_identification", ": InvalidAbiHeader: the identification text differs"},
                    FaultCase{"abi_minor_10", ": InvalidAbiHeader: abi version 0.10"},
                    FaultCase{"calling_convention", ": InvalidCAbi: mixed_units(0x700080009000a): expected 0x700080009000a, found 0x80009000a"},
                    FaultCase{"version_too_old", ": IncompatibleVersionNumber: 'anyrun_plugin' library version mismatch: user:0.1.0 library:0.0.9"},
                    FaultCase{"version_unparsable", ": ParseVersionError: cannot parse \"0.x\""},
                    FaultCase{"construction_unwinds", ": RootModule: the constructor unwound"},
                    FaultCase{"missing_info_entry", "problem: MissingField: Attempting to access nonexistent field info"},
                    FaultCase{"layout_neither_present_nor_absent",
                              ": AbiInstability: the layout tag is neither present nor absent"},
                    FaultCase{"layout_present_but_null", ": AbiInstability: the layout is marked present but null"},
                    FaultCase{"no_lock_operations", ": RootModule: the module slot has no lock operations"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.library); });

}  // namespace
