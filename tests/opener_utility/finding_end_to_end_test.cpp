// Finding by name through the launcher stand-in, with each plugin library as
// its own launcher generation drives it, on an index that the built `trovex`
// makes of a fixture tree: the entries found and their order, selecting one,
// and an index that is missing, damaged, being refreshed or current at `init`.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>

#include "opener_fixture.hpp"

namespace trovex::opener_utility_testing {
namespace {

using namespace std::chrono_literals;

// The exclusion is what the query `index` relies on: `index.js` lies under `node_modules`, so it
// must not be found.
constexpr char FINDING_CONFIG[] =
    "(prefix: \":open\", find: true, find_roots: [\"~/found\"], find_exclude: [\"node_modules\"], log: Some(\"log\"))";
// U+FFFD in UTF-8, which stands in the shown title and description for the byte 0xFF of
// `\xff-invoice.txt`, since that byte is not valid UTF-8.
const std::string REPLACEMENT = "\xEF\xBF\xBD";

std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

class FindingEndToEnd : public testing::TestWithParam<const char*> {
protected:
    // GoogleTest constructs the class anew for each test, so every test has its own home and
    // starts without what another did to the index. The tree is complete before any index is made;
    // a test that wants an index calls `make_index` itself.
    FindingEndToEnd() {
        furnish(fixture_);
        for (const char* file :
             {"invoice.pdf", "Invoices/march.pdf", "Invoices/april.pdf", "Invoices/todo.txt", "papers/my-invoice.txt",
              "papers/oldInvoiceList.txt", "papers/reinvoiced.txt", "papers/todo.txt", "papers/caf\xc3\xa9 au lait.txt",
              "papers/Cafe\xcc\x81 noir.txt", "papers/notes-2024.md", "notes.txt", "notes/plan.txt", "\xff-invoice.txt",
              ".hidden/invoice-secret.txt", "node_modules/invoice-lib/index.js"})
            fixture_.write_file("home/found/" + std::string(file), "%PDF-1.4\n");
        fixture_.write_file("anyrun/trovex.obn", FINDING_CONFIG);
    }

    std::string config_dir() const { return fixture_.root() + "/anyrun"; }
    // `AtStartRefreshesTheIndexOnceWhenDueAndLeavesNoChild` removes or overwrites this file and
    // locks the `.lock` file beside it, so the path must be the one the program uses.
    std::string index_path() const { return fixture_.home() + "/.cache/trovex/index"; }

    // The fixture's own PATH is taken out before the new one goes in, because with two entries of
    // one name it would be unclear which of them a program sees.
    std::vector<std::string> environment(const std::string& records, const std::string& path) const {
        std::vector<std::string> environment = fixture_.environment(records);
        std::erase_if(environment, [](const std::string& v) { return v.starts_with("PATH="); });
        environment.push_back("PATH=" + path);
        return environment;
    }

    // Runs the built program in the foreground, so the index is finished when this returns. The
    // ASSERT needs a function returning void, and on failure it leaves only this function: the
    // test is marked failed but goes on.
    void make_index() const {
        const ProgramRun run = run_program({{opener_program(), "index", "--quiet", "--config-dir", config_dir()},
                                            environment(record_dir(fixture_, "index"), fixture_.program_dir()),
                                            fixture_.root()});
        ASSERT_EQ(run.exit_status, 0) << run.error;
    }

    ProgramRun launcher(const std::vector<std::string>& options, const std::string& records) const {
        std::vector<std::string> arguments{LAUNCHER_SIM, "--config-dir", config_dir(), "--show-log", "log"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(GetParam());
        const std::string path = directory_of(opener_program()) + ":" + fixture_.program_dir();
        return run_program({arguments, environment(records, path), fixture_.root()});
    }

    // The found entries that `query` shows, "title | description" each, in order.
    std::vector<std::string> found(const std::string& query) const {
        const ProgramRun run = launcher({"--query", query}, record_dir(fixture_, "found"));
        std::vector<std::string> entries;
        // The search begins at entry 1 because entry 0 is the plugin's own entry for the typed
        // text, not a found one. Later rounds accept any number, starting one character on so that
        // the same line is not matched again. Without an entry 1 the list stays empty.
        for (std::size_t at = run.output.find("\n  [1] "); at != std::string::npos;
             at = run.output.find("\n  [", at + 1)) {
            // 7 is the length of `title "`, and the 16 below that of `", description "`. The line
            // for march.pdf thus becomes `march.pdf | ~/found/Invoices/march.pdf`.
            const std::size_t title = run.output.find("title \"", at) + 7;
            const std::size_t title_end = run.output.find("\", description \"", title);
            const std::size_t description = title_end + 16;
            const std::size_t description_end = run.output.find("\", icon", description);
            entries.push_back(run.output.substr(title, title_end - title) + " | " +
                              run.output.substr(description, description_end - description));
        }
        return entries;
    }

    const DesktopFixture fixture_;
};

// Each query is a launcher run of its own against one index, and the whole list is compared, so a
// surplus entry or a wrong order fails as well as a missing one.
TEST_P(FindingEndToEnd, ShowsTheEntriesFoundInTheirOrder) {
    // The index must be made before april.pdf is deleted: it then still holds the name, and the
    // query has to notice that the file is gone.
    make_index();
    ::unlink((fixture_.home() + "/found/Invoices/april.pdf").c_str());
    using Entries = std::vector<std::string>;
    // `typed` goes behind `:open `. A capital letter makes the match sensitive to case: `invoice`
    // finds eight entries, `Invoice` only four, since `invoice.pdf` and `my-invoice.txt` no longer
    // match.
    const struct {
        std::string typed;
        Entries entries;
    } cases[] = {
        // Every class: the name's start, a word's start, anywhere in the name, a directory's name.
        {"invoice",
         {"invoice.pdf | ~/found/invoice.pdf", "Invoices/ | ~/found/Invoices/",
          REPLACEMENT + "-invoice.txt | ~/found/" + REPLACEMENT + "-invoice.txt",
          "my-invoice.txt | ~/found/papers/my-invoice.txt", "oldInvoiceList.txt | ~/found/papers/oldInvoiceList.txt",
          "reinvoiced.txt | ~/found/papers/reinvoiced.txt", "todo.txt | ~/found/Invoices/todo.txt",
          "march.pdf | ~/found/Invoices/march.pdf"}},
        // Smart case; the deleted april.pdf is left out; shorter names first.
        {"Invoice",
         {"Invoices/ | ~/found/Invoices/", "oldInvoiceList.txt | ~/found/papers/oldInvoiceList.txt",
          "todo.txt | ~/found/Invoices/todo.txt", "march.pdf | ~/found/Invoices/march.pdf"}},
        // Several words, some only in a directory's name.
        {"inv pap",
         {"my-invoice.txt | ~/found/papers/my-invoice.txt", "reinvoiced.txt | ~/found/papers/reinvoiced.txt",
          "oldInvoiceList.txt | ~/found/papers/oldInvoiceList.txt"}},
        {"papers/my", {"my-invoice.txt | ~/found/papers/my-invoice.txt"}},
        // Folding as browsing folds: case, and canonically equivalent forms.
        {"caf\xc3\xa9",
         {"caf\xc3\xa9 au lait.txt | ~/found/papers/caf\xc3\xa9 au lait.txt",
          "Cafe\xcc\x81 noir.txt | ~/found/papers/Cafe\xcc\x81 noir.txt"}},
        {"cafe", {}},
        // Directories first, then fewer components; the same name in two places by path.
        {"notes",
         {"notes/ | ~/found/notes/", "notes.txt | ~/found/notes.txt", "notes-2024.md | ~/found/papers/notes-2024.md",
          "plan.txt | ~/found/notes/plan.txt"}},
        {"todo", {"todo.txt | ~/found/Invoices/todo.txt", "todo.txt | ~/found/papers/todo.txt"}},
        // Hidden and excluded names are not in the index; a path or an address is not found by name.
        {"secret", {}},
        {"index", {}},
        {"april", {}},
        {"~/found/inv", {}},
        {"https://invoice", {}},
    };
    // EXPECT lets the remaining queries run after a mismatch, and the typed text in the message
    // tells which one failed.
    for (const auto& test : cases) EXPECT_EQ(found(":open " + test.typed), test.entries) << test.typed;
}

// Two runs of the launcher: the first shows what stands at position 1, the second selects that
// position.
TEST_P(FindingEndToEnd, SelectingAFoundEntryOpensIt) {
    make_index();
    const ProgramRun shown = launcher({"--query", ":open march"}, record_dir(fixture_, "shown"));
    // This has to hold before going on, because `--select 1` would otherwise pick some other entry
    // and the later failure would mislead.
    ASSERT_NE(shown.output.find("  [1] title \"march.pdf\", description \"~/found/Invoices/march.pdf\", icon "
                                "\"x-office-document\"\n"),
              std::string::npos)
        << shown.output;
    // A directory apart from the first run's, so that the record waited for can only come from the
    // selection.
    const std::string records = record_dir(fixture_, "selection");
    const ProgramRun run = launcher({"--query", ":open march", "--select", "1"}, records);
    EXPECT_EQ(run.exit_status, 0) << run.output << run.error;
    // The application may still be writing its record when the launcher has ended, hence the wait
    // of up to 10 s.
    const auto record = desktop_fixture::wait_for_record(records, 10s);
    ASSERT_TRUE(record) << run.output << run.error;
    // The record begins with the entry's label, and the path has the home directory in place of
    // the `~` shown in the list.
    EXPECT_EQ(record->arguments,
              (std::vector<std::string>{"pdf-viewer", fixture_.home() + "/found/Invoices/march.pdf"}));
}

// What `init` makes of the index: whether it starts a refresh (the stand-in's
// recording opener tells), what it logs, and the queries' answers.
struct Start {
    // Also names the record directory and begins the failure messages.
    const char* name;
    const char* index;  // "none", "damaged", "current", "being refreshed"
    // Whether the opener must have run exactly once; otherwise it must not have run at all.
    bool refreshes;
    // Null where no log line is checked.
    const char* logged;  // once
};

// Each row removes the index, sets up its own state, starts the launcher once with two queries and
// reads everything from its output. The last row has no index either, just as the first; only the
// held lock keeps a second refresh from being started.
TEST_P(FindingEndToEnd, AtStartRefreshesTheIndexOnceWhenDueAndLeavesNoChild) {
    const Start starts[] = {
        {"none", "none", true, "No index of names yet: the first one is being made in "},
        {"damaged", "damaged", true, "The index of names cannot be used: "},
        {"current", "current", false, nullptr},
        {"being_refreshed", "being refreshed", false, "No index of names yet"},
    };
    for (const Start& start : starts) {
        // Held as a std::string so that the comparisons below compare text and not pointers.
        const std::string index = start.index;
        ::unlink(index_path().c_str());
        if (index == "current") make_index();
        // 4096 bytes of `x` give a file that exists and has a size but is no index, which must be
        // logged differently from a missing one.
        if (index == "damaged") fixture_.write_file("home/.cache/trovex/index", std::string(4096, 'x'));
        // A refresh under way holds the lock beside the index.
        const int lock = ::open((index_path() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // The lock belongs to this open file, so a process that opens the lock file itself finds
        // it taken. O_CLOEXEC keeps the launcher from inheriting the descriptor, and it is closed
        // only after the run, so the lock lasts through both queries. O_CREAT makes no directory;
        // this row comes after those that have put an index there.
        if (index == "being refreshed") {
            ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        }
        // Emptied for each row, since the output includes the log and a line left by an earlier
        // row would break the count of one.
        fixture_.write_file("anyrun/log", "");

        // With the recording opener no real refresh runs, so the index stays as the row set it up.
        // Two queries in one run show that neither the refresh nor the log line is repeated for
        // each query.
        const ProgramRun run = launcher({"--fake-opener", "--query", ":open inv", "--query", ":open invoice"},
                                        record_dir(fixture_, start.name));
        ::close(lock);
        EXPECT_EQ(run.exit_status, 0) << start.name << "\n" << run.output;
        EXPECT_NE(run.output.find("children left unreaped: 0\n"), std::string::npos) << start.name << run.output;
        if (start.refreshes) {
            // The whole command line is compared, including the configuration directory, so that
            // the refresh reads the same configuration as the plugin.
            EXPECT_NE(run.output.find("opener ran: \"trovex\" \"index\" \"--background\" \"--config-dir\" \"" +
                                      config_dir() + "\"\n"),
                      std::string::npos)
                << start.name << run.output;
            // The line above has a colon after `ran`, so it does not match this text with a space
            // there.
            EXPECT_EQ(run.output.find("opener ran "), std::string::npos) << start.name << run.output;  // once
        } else {
            EXPECT_NE(run.output.find("opener did not run\n"), std::string::npos) << start.name << run.output;
        }
        if (start.logged) {
            // If the text is missing, `at + 1` wraps round to 0 and the second search looks
            // through the whole output again and finds nothing, so only the first check fails.
            const std::size_t at = run.output.find(start.logged);
            EXPECT_NE(at, std::string::npos) << start.name << run.output;
            EXPECT_EQ(run.output.find(start.logged, at + 1), std::string::npos) << start.name << run.output;
        }
        // Even where a refresh is due, this run must answer without found entries; only an index
        // that was there at the start gives them.
        const bool finds = index == "current";
        EXPECT_EQ(run.output.find("  [1] title \"invoice.pdf\"") != std::string::npos, finds) << start.name << run.output;
        // Entry 0 must be there in every state of the index. Its description is the typed text
        // after the prefix, with the space kept.
        EXPECT_NE(run.output.find("  [0] title \":open invoice\", description \" invoice\"\n"), std::string::npos)
            << start.name << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, FindingEndToEnd, testing::Values(TROVEX_LIBRARY_25, TROVEX_LIBRARY_0_1),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // A test name may hold only letters, digits and underscores, so the
                             // library's path cannot serve as one.
                             return std::string(info.param).ends_with("-0.1.so") ? "interface_0_1" : "interface_25";
                         });

}  // namespace
}  // namespace trovex::opener_utility_testing
