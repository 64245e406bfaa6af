// The launcher stand-in against both plugin libraries: one table of behaviour
// run against each through its own generation's launcher, the refusals of the
// other generation, and what only the interface-25 provider does (a thread per
// query, superseded vectors released where they were made).
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "shell_command.hpp"
#include "temporary_directory.hpp"

namespace {

using trovex::testing_support::read_file;
using trovex::testing_support::run_shell_command;
using trovex::testing_support::shell_quoted;
using trovex::testing_support::TemporaryDirectory;

struct SimRun {
    int status;
    std::string output;

    // A plain substring search, not tied to line starts: "1 result(s)\n" is also found in "11
    // result(s)\n". Expected texts therefore carry quotes, brackets, spaces or a line end where a
    // longer match must be ruled out.
    bool shows(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// The environment text stands before the program, so the shell applies its assignments to this one
// command only. Arguments are pasted in as they are: whatever holds spaces, quotes, `$` or `~`
// must go through shell_quoted first, or the shell would expand it before the launcher sees it.
SimRun launcher_sim(const std::string& arguments, const std::string& environment = "") {
    const auto run = run_shell_command(environment + " " + std::string(LAUNCHER_SIM) + " " + arguments);
    return {run.exit_status, run.output};
}

struct Library {
    const char* name;
    const char* path;
    // The three texts about this library and the two about the other generation must mirror the
    // other constant: a refusal message names both versions, the launcher's as user and this one
    // as library.
    const char* interface;        // its launcher generation, as --interface names it
    const char* version;          // its version text
    const char* other_interface;  // the generation that refuses it
    const char* other_version;
    const char* layout_dump;      // its launcher's dump of the expected graph
};

// GoogleTest finds this overload by the argument's type and uses it when it prints a parameter;
// without it a struct is shown as raw bytes.
void PrintTo(const Library& library, std::ostream* out) { *out << library.name; }

const Library LIBRARY_25{"interface_25", TROVEX_LIBRARY_25, "25", "25.12.0", "0.1", "0.1.0", LAUNCHER_GRAPH_DUMP_25};
const Library LIBRARY_0_1{"interface_0_1", TROVEX_LIBRARY_0_1, "0.1", "0.1.0", "25", "25.12.0",
                          LAUNCHER_GRAPH_DUMP_0_1};
const auto BOTH_LIBRARIES = testing::Values(LIBRARY_25, LIBRARY_0_1);

std::string library_name(const testing::TestParamInfo<Library>& info) { return info.param.name; }

// What the launcher shows for one session, whichever library and generation.
struct Behaviour {
    const char* name;
    std::string arguments;
    // Placed before the command, so it may hold assignments and may also end in `env -u NAME`,
    // which starts the launcher with that variable removed.
    std::string environment;
    std::vector<std::string> shown;  // each somewhere in the output
};

void PrintTo(const Behaviour& behaviour, std::ostream* out) { *out << behaviour.name; }

// Each row is run against both libraries, so nothing in it may depend on a generation. The name
// becomes part of a test name: letters, digits and underscores only, and unique. Rows that expect
// an expanded path set HOME themselves, so that "~/x" turns into "/home/ana/x" whoever runs the
// tests.
const Behaviour BEHAVIOURS[] = {
    {"query_and_selection", "--query " + shell_quoted(":open ~/notes.pdf") + " --select 0", "",
     {"plugin: \"Trovex\", icon \"window-new\"\n", "1 result(s)\n",
      "  [0] title \":open ~/notes.pdf\", description \" ~/notes.pdf\"\n", "selected [0]: Close\n"}},
    {"selection_runs_the_opener_with_the_expanded_argument",
     "--fake-opener --query " + shell_quoted(":open  ~/$DOC\t") + " --select 0", "HOME=/home/ana DOC=notes.pdf",
     {"opener ran: \"trovex\" \"open\" \"/home/ana/notes.pdf\"\n"}},
    {"an_unset_variable_leaves_the_argument_unexpanded",
     "--fake-opener --query " + shell_quoted(":open ~/$TROVEX_TEST_UNSET") + " --select 0",
     "HOME=/home/ana env -u TROVEX_TEST_UNSET", {"opener ran: \"trovex\" \"open\" \"~/$TROVEX_TEST_UNSET\"\n"}},
    {"the_selection_is_logged",
     "--fake-opener --config " + shell_quoted("(prefix: \":open\", log: Some(\"trovex.log\"))") +
         " --show-log trovex.log --query " + shell_quoted(":open ~/x") + " --select 0",
     "HOME=/home/ana",
     {"Title: \":open ~/x\"\n", "Argument: /home/ana/x\n", "Running Command: \"trovex\" \"open\" \"/home/ana/x\"\n"}},
    {"only_the_last_of_several_queries_is_shown", "--query :o --query :op --query " + shell_quoted(":open x"), "",
     {"1 result(s)\n", "  [0] title \":open x\", description \" x\"\n"}},
    {"a_query_without_the_prefix_has_no_result", "--query " + shell_quoted(":Open x"), "", {"0 result(s)\n"}},
    {"an_empty_query_has_no_result", "--query ''", "", {"0 result(s)\n"}},
    // Interface 25 types the query right after init: the plugin must wait for its configuration.
    {"the_first_query_sees_the_configured_prefix",
     "--config " + shell_quoted("(prefix: \":go\")") + " --query " + shell_quoted(":go x"), "",
     {"1 result(s)\n", "  [0] title \":go x\", description \" x\"\n"}},
    {"an_invalid_configuration_leaves_the_default_prefix",
     "--config " + shell_quoted("(prefix: 1)") + " --query " + shell_quoted(":open x"), "",
     {"  [0] title \":open x\", description \" x\"\n"}},
};

// The parameter is a pair, one library with one row: two libraries and nine rows make 18 tests.
class Behaviours : public testing::TestWithParam<std::tuple<Library, Behaviour>> {};

TEST_P(Behaviours, AreWhatTheLauncherShows) {
    const auto& [library, behaviour] = GetParam();
    // The library path comes last, after the row's options. No --interface is passed here, so the
    // launcher has to pick the generation from the library's own version text, which the first
    // output check confirms.
    const SimRun run = launcher_sim(behaviour.arguments + " " + library.path, behaviour.environment);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.shows("interface " + std::string(library.interface) + " (the library's version text is \"" +
                          library.version + "\")\n"))
            << run.output;
    EXPECT_TRUE(run.shows("loaded " + std::string(library.path) + " (layout checked)\n")) << run.output;
    for (const std::string& line : behaviour.shown) EXPECT_TRUE(run.shows(line)) << line << "\nin:\n" << run.output;
    // The leading space matters: without it "10 not released" would pass as "0 not released".
    // Checking this in each row makes any leaked or doubly released string fail the test, whatever
    // the row is about.
    EXPECT_TRUE(run.shows(" 0 not released, 0 released twice\n")) << run.output;
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, Behaviours, testing::Combine(BOTH_LIBRARIES, testing::ValuesIn(BEHAVIOURS)),
                         [](const testing::TestParamInfo<std::tuple<Library, Behaviour>>& info) {
                             // Joins both names, as in "interface_25_query_and_selection", since
                             // neither is unique alone across the pairs.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

class EachLibrary : public testing::TestWithParam<Library> {};

// Names the generation outright, so the output says "(as asked)" instead of quoting the version
// text; the layout check must still take place.
TEST_P(EachLibrary, IsAcceptedWithItsLayoutByItsOwnGeneration) {
    const SimRun run = launcher_sim("--interface " + std::string(GetParam().interface) + " --query :open " +
                                    GetParam().path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.shows("interface " + std::string(GetParam().interface) + " (as asked)\n")) << run.output;
    EXPECT_TRUE(run.shows("loaded " + std::string(GetParam().path) + " (layout checked)\n")) << run.output;
}

// Forces the wrong generation on the library. For the 0.1 library the message must read
// "user:25.12.0 library:0.1.0", and the exit status is 1, because the refusal comes before any
// query is answered.
TEST_P(EachLibrary, IsRefusedByTheOtherGenerationAtItsVersion) {
    const SimRun run = launcher_sim("--interface " + std::string(GetParam().other_interface) + " --query :open " +
                                    GetParam().path);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(run.shows("refused " + std::string(GetParam().path) +
                          ": IncompatibleVersionNumber: 'anyrun_plugin' library version mismatch: user:" +
                          GetParam().other_version + " library:" + GetParam().version + "\n"))
            << run.output;
}

TEST_P(EachLibrary, PrintsItsLayoutAsItsLaunchersDump) {
    const SimRun run = launcher_sim("--print-layout " + std::string(GetParam().path));
    EXPECT_EQ(run.status, 0);
    // Compared as a whole, byte for byte: a change in the layout, or only in how it is printed,
    // needs a matching change in the dump file.
    EXPECT_EQ(run.output, read_file(GetParam().layout_dump));
}

// Hundreds of long names would make an answer that the interface-25 provider
// cannot write to the launcher at once; the plugin leaves the entries out that
// do not fit, as it leaves out those past the browse limit.
TEST_P(EachLibrary, ALongListingStaysWithinWhatTheLauncherTakes) {
    const TemporaryDirectory directory;
    // Each name has 4 + 240 + 4 = 248 bytes, just under the 255 that common file systems allow.
    // The numbers run from 1000 to 1399, so each name starts with 1 and the query ending in "/1"
    // matches all 400.
    for (int k = 0; k < 400; ++k) directory.write(std::to_string(1000 + k) + std::string(240, 'n') + ".txt", "");
    // A limit of 1000 lies above the 400 files, so the browse limit cannot be what shortens the
    // list.
    const std::string config = "(prefix: \":open\", browse: true, browse_limit: 1000)";
    const SimRun run = launcher_sim("--config " + shell_quoted(config) + " --query " +
                                    shell_quoted(":open " + directory.path() + "/1") + " " + GetParam().path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.shows("problem:")) << run.output;
    // The line end in the search text passes over lines such as "1 result(s) released on the main
    // thread", which carry more words after the count.
    const std::size_t counted = run.output.find(" result(s)\n");
    // Must stop the test here: with no such line the parse below would start from a meaningless
    // place, and std::stoi throws when it finds no number.
    ASSERT_NE(counted, std::string::npos) << run.output;
    // Steps back to the line end before the match and reads from the next character; stoi stops at
    // the space. In "a\n250 result(s)\n" it reads 250. If the count stands on the first line,
    // rfind gives npos, and npos + 1 wraps to 0, the start of the output.
    const int results = std::stoi(run.output.substr(run.output.rfind('\n', counted) + 1));
    // Accepts 101 to 400. Fewer would mean that far too much was left out, and more than 400 would
    // be more entries than there are files.
    EXPECT_GT(results, 100) << run.output;
    EXPECT_LT(results, 401) << run.output;
}

// A second init without a log replaces the configuration; the query right after
// it already sees the new prefix.
TEST_P(EachLibrary, AResetReadsTheConfigurationAgain) {
    // The query uses the second prefix: under the first, ":go x" would have no result, so the
    // title line alone proves that the new configuration is in force.
    const SimRun run = launcher_sim("--config " + shell_quoted("(prefix: \":open\")") + " --reset-config " +
                                    shell_quoted("(prefix: \":go\")") + " --query " + shell_quoted(":go x") + " " +
                                    GetParam().path);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.shows("reset: init called again\n")) << run.output;
    EXPECT_TRUE(run.shows("  [0] title \":go x\", description \" x\"\n")) << run.output;
}

// The configuration text for `prefix` with the log `log`, or with none.
std::string configuration(const std::string& prefix, const std::string& log = "") {
    // For ":go" and "a.log" the text is (prefix: ":go", log: Some("a.log")), quoted as one shell
    // word; with an empty log the second part is left out. Neither value is escaped, so they must
    // not hold double quotes or backslashes.
    return shell_quoted("(prefix: \"" + prefix + "\"" + (log.empty() ? "" : ", log: Some(\"" + log + "\")") + ")");
}

// How often `text` occurs in `log`.
std::size_t occurrences(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    // Goes on one character after each match, so overlapping matches count too: "aa" occurs twice
    // in "aaa".
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

// Tied to selection_after_resets: its HOME and its argument "~/x" produce this path, so the three
// must change together.
const std::string SELECTION_LOGGED = "Running Command: \"trovex\" \"open\" \"/home/ana/x\"\n";

// Each reset is made once the one before has been applied; the query and the
// selection come after the last.
SimRun selection_after_resets(const Library& library, const std::string& first_configuration,
                              const std::string& resets) {
    // The last reset has to set the prefix ":go", because the query uses it; otherwise there would
    // be no result to select. The resets text is inserted unquoted, as it holds several options.
    return launcher_sim("--fake-opener --config " + first_configuration + " " + resets + " --query " +
                            shell_quoted(":go ~/x") + " --select 0 " + library.path,
                        "HOME=/home/ana");
}

// Also what applies a reset: the result of the query with the new prefix.
void expect_applied_and_selected(const SimRun& run) {
    // These checks do not stop the test, so the log checks in the callers still run and report
    // after a failure here.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(run.shows("initialisation failed")) << run.output;
    EXPECT_TRUE(run.shows("  [0] title \":go ~/x\", description \" ~/x\"\n")) << run.output;
    EXPECT_TRUE(run.shows("selected [0]: Close\n")) << run.output;
}

TEST_P(EachLibrary, AResetNamingAnotherLogMovesTheLogThere) {
    // Declared before the run and kept until the logs have been read, because the directory holds
    // both files.
    const TemporaryDirectory logs;
    const SimRun run = selection_after_resets(GetParam(), configuration(":open", logs.file("first.log")),
                                              "--reset-config " + configuration(":go", logs.file("second.log")));
    expect_applied_and_selected(run);
    const std::string first = read_file(logs.file("first.log"));
    const std::string second = read_file(logs.file("second.log"));
    // The first log was opened, so it has its start line, yet the selection must not appear there:
    // it came after the move. The second has exactly one of each, which also rules out a line
    // written twice.
    EXPECT_EQ(occurrences(first, "Tracing initialized\n"), 1u) << first;
    EXPECT_EQ(occurrences(first, SELECTION_LOGGED), 0u) << first;
    EXPECT_EQ(occurrences(second, "Tracing initialized\n"), 1u) << second;
    EXPECT_EQ(occurrences(second, SELECTION_LOGGED), 1u) << second;
}

// A reset with the log keeps its writer, one without it ends the writer, and one
// with it again starts a fresh writer on the same file.
TEST_P(EachLibrary, AResetWithTheLogAfterOneWithoutItAppliesAndLogs) {
    const TemporaryDirectory logs;
    const std::string log = logs.file("trovex.log");
    // Three resets: the same configuration again, then one without a log, then one with the log
    // and the new prefix.
    const std::string resets =
        "--reset --reset-config " + configuration(":open") + " --reset-config " + configuration(":go", log);
    const SimRun run = selection_after_resets(GetParam(), configuration(":open", log), resets);
    expect_applied_and_selected(run);
    EXPECT_EQ(occurrences(run.output, "reset: init called again\n"), 3u) << run.output;
    const std::string content = read_file(log);
    // Two start lines from four calls of init: one from the first configuration and one from the
    // last reset. The plain reset adds none, and finding both in one file shows that the fresh
    // writer appends instead of emptying it.
    EXPECT_EQ(occurrences(content, "Tracing initialized\n"), 2u) << content;
    EXPECT_EQ(occurrences(content, SELECTION_LOGGED), 1u) << content;
}

// As log rotation does: the log is renamed, then the launcher is reset.
TEST_P(EachLibrary, AResetAfterTheLogWasMovedAwayWritesTheLogAsNamed) {
    const TemporaryDirectory logs;
    const std::string log = logs.file("trovex.log");
    // The move must precede the reset, so that the name is free when the configuration is read
    // again. The path is pasted in without quoting, here as both source and target, so it must
    // hold no spaces.
    const std::string resets = "--move " + log + " " + log + ".1 --reset-config " + configuration(":go", log);
    const SimRun run = selection_after_resets(GetParam(), configuration(":open", log), resets);
    expect_applied_and_selected(run);
    // The renamed file keeps its start line and gains nothing from the selection; the file under
    // the old name must have been created anew, with a start line of its own.
    const std::string moved = read_file(log + ".1");
    const std::string fresh = read_file(log);
    EXPECT_EQ(occurrences(moved, "Tracing initialized\n"), 1u) << moved;
    EXPECT_EQ(occurrences(moved, SELECTION_LOGGED), 0u) << moved;
    EXPECT_EQ(occurrences(fresh, "Tracing initialized\n"), 1u) << fresh;
    EXPECT_EQ(occurrences(fresh, SELECTION_LOGGED), 1u) << fresh;
}

// Runs each test above once per library, with "interface_25" or "interface_0_1" at the end of its
// name.
INSTANTIATE_TEST_SUITE_P(BothLibraries, EachLibrary, BOTH_LIBRARIES, library_name);

// Interface 25: the provider's threads.

TEST(Interface25, SupersededVectorsAreReleasedWholeOnTheirWorkerThreads) {
    // Three queries with one selection at the end: the first two answers are superseded and must
    // go on their worker threads, while the third is shown, selected from and released on the main
    // thread.
    const SimRun run = launcher_sim("--query " + shell_quoted(":open a") + " --query " + shell_quoted(":open b") +
                                    " --query " + shell_quoted(":open c") + " --select 0 " + TROVEX_LIBRARY_25);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.shows("query \":open a\": superseded, 1 result(s) released on its worker thread\n")) << run.output;
    EXPECT_TRUE(run.shows("query \":open b\": superseded, 1 result(s) released on its worker thread\n")) << run.output;
    EXPECT_TRUE(run.shows("query \":open c\": 1 result(s) released on the main thread\n")) << run.output;
    EXPECT_TRUE(run.shows("selected [0]: Close\n")) << run.output;
    EXPECT_TRUE(run.shows(" 0 not released, 0 released twice\n")) << run.output;
}

TEST(Interface25, HundredsOfQueriesTypedFasterThanTheyAreAnswered) {
    std::string arguments;
    constexpr int QUERIES = 400;
    // The number makes each query distinct, so each can be found by its own line. The closing
    // quote in the expected text keeps ":open 1" from matching ":open 10".
    for (int k = 1; k <= QUERIES; ++k) arguments += " --query " + shell_quoted(":open " + std::to_string(k));
    const SimRun run = launcher_sim("--config " + shell_quoted("(prefix: \":open\", log: Some(\"trovex.log\"))") +
                                    arguments + " --select 0 " + TROVEX_LIBRARY_25);
    EXPECT_EQ(run.status, 0) << run.output;
    // Stops at 399, since the last query is the one that is shown. The check inside is an ASSERT
    // so that the first miss ends the test; otherwise the whole output could be printed hundreds
    // of times.
    for (int k = 1; k < QUERIES; ++k)
        ASSERT_TRUE(run.shows("query \":open " + std::to_string(k) +
                              "\": superseded, 1 result(s) released on its worker thread\n"))
                << k << "\n" << run.output;
    EXPECT_TRUE(run.shows("  [0] title \":open 400\", description \" 400\"\n")) << run.output;
    EXPECT_TRUE(run.shows(" 0 not released, 0 released twice\n")) << run.output;
}

struct FaultCase {
    const char* library;
    const char* expected;  // what the stand-in must say
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.library; }

// The name is used three ways: as the file, as in "libfault_no_header.so", as the end of the
// test's name, and as what PrintTo shows.
std::string fault_library(const char* name) {
    return std::string(FAULT_LIBRARY_DIR) + "/libfault_" + name + ".so";
}

class RefusesFault : public testing::TestWithParam<FaultCase> {};

TEST_P(RefusesFault, NamesTheLoadersError) {
    const SimRun run = launcher_sim("--query :open " + fault_library(GetParam().library));
    // Status 1 covers both kinds of failure in the table: a refusal while loading, whose text
    // starts with ": " after the path, and a "problem:" found once the session uses the entry
    // table.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(run.shows(GetParam().expected)) << run.output;
}

// Expected texts are parts of the launcher's output compared literally, so a change in its wording
// must be made here too. The case name also ends the test name, so it has to be unique and free of
// spaces and dots.
INSTANTIATE_TEST_SUITE_P(
    Loader, RefusesFault,
    testing::Values(FaultCase{"no_header", ": GetSymbolError: "},
                    FaultCase{"wrong_identification", ": InvalidAbiHeader: the identification text differs"},
                    FaultCase{"abi_minor_10", ": InvalidAbiHeader: abi version 0.10"},
                    FaultCase{"calling_convention", ": InvalidCAbi: mixed_units(0x700080009000a): expected 0x700080009000a, found 0x80009000a"},
                    FaultCase{"version_too_old",
                              ": IncompatibleVersionNumber: 'anyrun_plugin' library version mismatch: user:0.1.0 library:0.0.9"},
                    FaultCase{"version_unparsable", ": ParseVersionError: cannot parse \"0.x\""},
                    // Only the header's version text raised: its layout still describes interface 0.1.
                    FaultCase{"version_raised_to_25",
                              ": AbiInstability: PrefixRef<'a, Plugin> → phantom field 0 `0` → Plugin: package "
                              "version: expected `25.12.0` or a compatible one, found `0.1.0`"},
                    FaultCase{"construction_unwinds", ": RootModule: the constructor unwound"},
                    FaultCase{"missing_info_entry", "problem: MissingField: Attempting to access nonexistent field info"},
                    FaultCase{"layout_present_but_null", ": AbiInstability: the layout is marked present but null"},
                    FaultCase{"no_lock_operations", ": RootModule: the module slot has no lock operations"},
                    FaultCase{"missing_get_matches_entry",
                              "problem: MissingField: Attempting to access nonexistent field get_matches"},
                    // The real loader refuses it: the package version's patch overflows.
                    FaultCase{"package_patch_past_u32",
                              ": AbiInstability: PrefixRef<'a, Plugin> → phantom field 0 `0` → Plugin: package "
                              "version: expected `25.12.0` or a compatible one, found `25.12.4294967296`, which is "
                              "not a version"},
                    // The real loader would read the tag as its own records and crash.
                    FaultCase{"layout_with_a_tag", ": AbiInstability: malformed layout graph: L7 `Match`: its tag is not null"},
                    FaultCase{"info_changes",
                              "problem: info answered \"window-new\", icon \"Trovex\" for a response, not what it "
                              "answered first"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.library); });

// What the real loader accepts, the stand-in loads too, saying how far it
// checked; and what the library answers, it shows.
struct LoadCase {
    const char* library;
    std::vector<std::string> shown;  // each somewhere in the output
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.library; }

class LoadsFault : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadsFault, AsTheLoaderDoes) {
    const std::string library = fault_library(GetParam().library);
    // Uses no --interface, so the generation is picked from the library's version text, even when
    // that text is the altered part, as in "+25.+12.0".
    const SimRun run = launcher_sim("--query " + shell_quoted(":open x") + " " + library);
    EXPECT_EQ(run.status, 0) << run.output;
    for (const std::string& line : GetParam().shown)
        EXPECT_TRUE(run.shows(line)) << line << "\nin:\n" << run.output;
}

// The line end right after the description keeps this from matching a result that goes on with an
// icon, so the two constants cannot stand in for each other.
const std::string PLAIN_RESULT = "  [0] title \":open x\", description \" x\"\n";
const std::string RESULT_WITH_ICON = "  [0] title \":open x\", description \" x\", icon \"text-x-generic\"\n";

// The two icon rows check the generation as well as the result: the space after "interface 25 "
// and "interface 0.1 " ends the number, so a longer one would not match.
INSTANTIATE_TEST_SUITE_P(
    Loader, LoadsFault,
    testing::Values(LoadCase{"versions_with_plus_signs", {" (layout checked)\n", PLAIN_RESULT}},
                    LoadCase{"layout_neither_present_nor_absent",
                             {" (layout not compared: its tag 2 is neither present nor absent)\n", PLAIN_RESULT}},
                    LoadCase{"results_with_icons_0_1", {"interface 0.1 ", RESULT_WITH_ICON}},
                    LoadCase{"results_with_icons_25", {"interface 25 ", RESULT_WITH_ICON}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.library); });

}  // namespace
