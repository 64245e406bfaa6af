// Browsing through the launcher stand-in, with each plugin library as its own
// launcher generation drives it: selecting an entry runs the built `trovex`
// with the entry's own path, and the application gets exactly that file, also
// when its name looks like a variable, is not UTF-8 or holds characters that
// are shown escaped.
#include <gtest/gtest.h>

#include <chrono>

#include "opener_fixture.hpp"

namespace trovex::opener_utility_testing {
namespace {

using namespace std::chrono_literals;

// The browse setting is what adds directory entries to the results; the last test passes a
// configuration without it.
constexpr char BROWSING_CONFIG[] = "(prefix: \":open\", browse: true)";

// "/a/b" gives "/a". Without a slash rfind returns npos, and the whole path comes back.
std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The parameter is the path of the plugin library to drive, so each test runs once for each
// library.
class BrowsingEndToEnd : public testing::TestWithParam<const char*> {
protected:
    BrowsingEndToEnd() {
        furnish(fixture_);
        fixture_.write_file("home/$HOME.pdf", "%PDF-1.4\n");
        fixture_.write_file("home/~x.pdf", "%PDF-1.4\n");
        fixture_.write_file("home/\xFE\xFF.pdf", "%PDF-1.4\n");
        fixture_.write_file("home/invoice\u202Efdp\n.pdf", "%PDF-1.4\n");
    }

    ProgramRun launcher(const std::vector<std::string>& options, const std::string& records,
                        const std::string& config = BROWSING_CONFIG) const {
        std::vector<std::string> arguments{LAUNCHER_SIM, "--config", config};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(GetParam());
        ProgramStart start{arguments, fixture_.environment(records), fixture_.root()};
        // The inherited PATH is removed first so that a single one remains. The directory of the
        // built `trovex` then comes first, ahead of the fixture's own programs.
        std::erase_if(start.environment, [](const std::string& v) { return v.starts_with("PATH="); });
        start.environment.push_back("PATH=" + directory_of(opener_program()) + ":" + fixture_.program_dir());
        return run_program(start);
    }

    // The index of the result whose title is `title` among those `query` shows.
    std::string index_of(const std::string& query, const std::string& title) const {
        // In a line such as `[1] title "doc.pdf"` the search finds the closing bracket before the
        // title, then goes back to the opening one and returns the "1" between them. If no title
        // matches, the result starts with "missing" and carries the output for the failure
        // message.
        const ProgramRun run = launcher({"--query", query}, record_dir(fixture_, "listing"));
        const std::size_t at = run.output.find("] title \"" + title + "\"");
        if (at == std::string::npos) return "missing: " + run.output;
        const std::size_t open = run.output.rfind('[', at);
        return run.output.substr(open + 1, at - open - 1);
    }

    const DesktopFixture fixture_;
};

TEST_P(BrowsingEndToEnd, SelectingAnEntryOpensThatFileAsNamed) {
    // The UTF-8 form of U+FFFD. The name with bytes FE FF is shown with two of these, one for each
    // invalid byte, but must be opened with its real bytes.
    const std::string replacement = "\xEF\xBF\xBD";
    // In the query "$$" yields a plain dollar sign, so "~/$$HO" finds the file really called
    // "$HOME.pdf".
    const struct {
        std::string query;
        std::string title;
        std::string file;
    } cases[] = {
        {":open ~/do", "doc.pdf", "doc.pdf"},
        {":open ~/$$HO", "$HOME.pdf", "$HOME.pdf"},
        {":open ~/~", "~x.pdf", "~x.pdf"},
        {":open ~/", replacement + replacement + ".pdf", "\xFE\xFF.pdf"},
        // Shown with its characters escaped (the stand-in doubles each backslash), opened as named.
        {":open ~/inv", R"(invoice\\u{202e}fdp\\n.pdf)", "invoice\u202Efdp\n.pdf"},
    };
    int run_number = 0;
    for (const auto& test : cases) {
        const std::string index = index_of(test.query, test.title);
        // Result 0 stands for the typed text, so an entry found there would not test the selection
        // of a listed file.
        ASSERT_NE(index, "0") << test.query;
        ASSERT_FALSE(index.starts_with("missing")) << test.query << "\n" << index;
        // A directory for each case, so that waiting for a record cannot pick up the one left by
        // an earlier case.
        const std::string records = record_dir(fixture_, "selection-" + std::to_string(++run_number));
        const ProgramRun run = launcher({"--query", test.query, "--select", index}, records);
        EXPECT_EQ(run.exit_status, 0) << run.output << run.error;
        // The application may still be starting when the launcher returns, hence the wait of up to
        // ten seconds.
        const auto record = desktop_fixture::wait_for_record(records, 10s);
        ASSERT_TRUE(record) << test.query << "\n" << run.output << run.error;
        // Comparing the whole argument list also shows that the viewer got one file and nothing
        // else.
        EXPECT_EQ(record->arguments, (std::vector<std::string>{"pdf-viewer", fixture_.home() + "/" + test.file}))
            << test.query;
    }
}

TEST_P(BrowsingEndToEnd, TheFirstResultStillOpensWhatWasTyped) {
    const std::string records = record_dir(fixture_, "typed");
    // The typed path is also listed as entry 1, but index 0 is selected, so this follows the path
    // through the typed text and not through the entry.
    const ProgramRun run = launcher({"--query", ":open ~/doc.pdf", "--select", "0"}, records);
    EXPECT_NE(run.output.find("  [1] title \"doc.pdf\", description \"~/doc.pdf\", icon \"x-office-document\"\n"),
              std::string::npos)
        << run.output;
    const auto record = desktop_fixture::wait_for_record(records, 10s);
    ASSERT_TRUE(record) << run.output << run.error;
    EXPECT_EQ(record->arguments, (std::vector<std::string>{"pdf-viewer", fixture_.home() + "/doc.pdf"}));
}

TEST_P(BrowsingEndToEnd, WithoutBrowseADirectoryGivesTheOneResult) {
    // The same kind of query as above, but without browsing the directory's files must not appear:
    // the output has to show exactly one result.
    const ProgramRun run = launcher({"--query", ":open ~/"}, record_dir(fixture_, "default"), "(prefix: \":open\")");
    EXPECT_NE(run.output.find("1 result(s)\n  [0] title \":open ~/\", description \" ~/\"\n"), std::string::npos)
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, BrowsingEndToEnd, testing::Values(TROVEX_LIBRARY_25, TROVEX_LIBRARY_0_1),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the library's path cannot serve and its ending picks a
                             // fixed name.
                             return std::string(info.param).ends_with("-0.1.so") ? "interface_0_1" : "interface_25";
                         });

}  // namespace
}  // namespace trovex::opener_utility_testing
