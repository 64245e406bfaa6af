// `trovex open` and `trovex query` on a hermetic desktop: for each target, which
// entry ran and with which arguments, or the exit status and the line on
// standard error; and that query shows what open runs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/terminal_quoting.hpp"
#include "opener_fixture.hpp"

namespace trovex::opener_utility_testing {
namespace {

using namespace std::chrono_literals;
using desktop_fixture::read_records;
using desktop_fixture::wait_for_record;

// One row describes a run of `open` and, where the arguments are `open` and one target, also what
// `query` must say of the same target.
struct OpenCase {
    // Becomes the test's name and part of its record directories, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    // In the table, 1 stands for a malformed command line or target, 2 for a file that is missing
    // or cannot be reached, 3 for no application that can be chosen, 4 for an application that
    // does not start and 5 for no answer in time.
    int exit_status;
    std::string error_line;              // the whole of standard error
    const char* label = nullptr;         // the entry that must run; none: nothing may start
    std::vector<std::string> received = {};  // its arguments after the label
    // Null leaves the type unchecked. It can be set for a failing case too, since `query` shows
    // the type even where no application is found.
    const char* type = nullptr;          // what query must find
    // The working directory of the run, against which a relative target is resolved:
    // `../notes.txt` from `{home}/docs` is `{home}/notes.txt`.
    const char* directory = "{home}";
    // Each element is `NAME=value` and must contain the `=`, as `run_trovex` cuts out the name
    // there.
    std::vector<std::string> environment = {};  // replacing the fixture's variables of the same name
    bool unprivileged = false;                   // run without the privilege of reading unreadable files
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

// All cases share one desktop, so a case must leave it as it was; the record directories are kept
// apart by the case's name.
class OpenerTable : public testing::TestWithParam<OpenCase> {
protected:
    // Runs once before the first case, so `fixture_` is set whenever a test body or `placed` uses
    // it.
    static void SetUpTestSuite() {
        fixture_ = std::make_unique<DesktopFixture>();
        furnish(*fixture_);
    }
    // Takes the fixture down with the suite and not at the end of the program, when other static
    // objects may be gone already.
    static void TearDownTestSuite() { fixture_.reset(); }

    // `text` with {home} and {root} put in.
    static std::string placed(std::string text) {
        // The table is built without knowing where the fixture lies, so it writes marks that are
        // replaced only when a case runs.
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{home}", fixture_->home()},
                                          std::pair<std::string, std::string>{"{root}", fixture_->root()}}) {
            // Each search starts again at the beginning of the text, so the loop ends only because
            // neither directory's own path contains a mark.
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
        }
        return text;
    }

    // `c` gives the surroundings (directory, environment, privileges) and `arguments` the command
    // line, so that `query` and the sentinel run can pass other arguments than the row's.
    static ProgramRun run_trovex(const OpenCase& c, const std::vector<std::string>& arguments,
                                 const std::string& records) {
        ProgramStart start;
        start.arguments.push_back(opener_program());
        for (const std::string& argument : arguments) start.arguments.push_back(placed(argument));
        start.environment = fixture_->environment(records);
        for (const std::string& replacement : c.environment) {
            // The `=` is kept as part of the name: `XDG_CONFIG_HOME=` then matches just that
            // variable and not a longer name that begins alike. Without an `=` the name would be
            // empty, every variable would start with it, and the whole environment would be
            // erased.
            const std::string name = replacement.substr(0, replacement.find('=') + 1);
            std::erase_if(start.environment, [&](const std::string& v) { return v.starts_with(name); });
            // Added only after the old value is out, so the variable occurs once. The marks in it
            // are filled in too, as in `XDG_CONFIG_HOME={root}/broken-config`.
            start.environment.push_back(placed(replacement));
        }
        start.directory = placed(c.directory);
        start.without_file_privileges = c.unprivileged;
        return run_program(start);
    }

    static std::unique_ptr<DesktopFixture> fixture_;
};

std::unique_ptr<DesktopFixture> OpenerTable::fixture_;

// The words the entry `label` runs, as query shows them.
std::string command_of(const std::string& label, const std::vector<std::string>& received) {
    // Every recording entry runs the same program and differs by its label, which comes first
    // among the arguments. The words are then quoted as for a shell, so a name with spaces
    // compares equal to the quoted form in the output.
    std::vector<std::string> words{desktop_fixture::recording_application(), label};
    words.insert(words.end(), received.begin(), received.end());
    return shell_command(words);
}

// The value on the line that begins with `key: `, or an empty string if there is none, which then
// fails the comparison with the expected value.
std::string line_with(const std::string& output, const std::string& key) {
    // The key counts only at the start of a line. After a newline, 1 is added to step over it; the
    // first line of the output has no newline before it and needs the second test.
    const std::size_t start = output.find("\n" + key + ": ") != std::string::npos ? output.find("\n" + key + ": ") + 1
                              : output.starts_with(key + ": ")                  ? 0
                                                                                 : std::string::npos;
    if (start == std::string::npos) return {};
    // The 2 is the colon and the space. For `type: text/plain` at the start of the output, the
    // value begins at 6 and the newline stands at 16, so 16 - 0 - 4 - 2 = 10 characters are taken.
    return output.substr(start + key.size() + 2, output.find('\n', start) - start - key.size() - 2);
}

// Runs `open` and checks status, messages and what was started, then runs `query` on the same
// target and checks that it gives the same answer without starting anything.
TEST_P(OpenerTable, OpensWithTheChosenEntryOrFailsWithItsStatus) {
    const OpenCase& c = GetParam();
    // The suffixes `-open`, `-sentinel` and `-query` keep the records of the three runs apart, so
    // that a record in one directory can come only from its own run.
    const std::string records = record_dir(*fixture_, std::string(c.name) + "-open");
    const ProgramRun run = run_trovex(c, c.arguments, records);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.error;
    // The whole of standard error is compared, so a stray warning from a library fails the case,
    // also when the target opens.
    EXPECT_EQ(run.error, placed(c.error_line));
    EXPECT_EQ(run.output, "");

    if (c.label != nullptr) {
        // The application is not finished just because `trovex` has returned, so its record is
        // waited for.
        const auto record = wait_for_record(records, 10s);
        ASSERT_TRUE(record) << "no application started";
        // The label tells which entry ran; the words after it show how that entry's Exec line was
        // filled in.
        std::vector<std::string> expected{c.label};
        for (const std::string& argument : c.received) expected.push_back(placed(argument));
        EXPECT_EQ(record->arguments, expected);
    } else {
        // An application started by mistake would have written its record by
        // the time one started after it has.
        const std::string sentinel_records = record_dir(*fixture_, std::string(c.name) + "-sentinel");
        // The empty case gives the plain surroundings: the home directory, the fixture's own
        // environment and no dropped privileges. So the sentinel opens even where the row itself
        // uses a broken configuration. If it did not, the empty records below would prove nothing.
        ASSERT_EQ(run_trovex(OpenCase{}, {"open", "{home}/sentinel.txt"}, sentinel_records).exit_status, 0);
        ASSERT_TRUE(wait_for_record(sentinel_records, 10s));
        // Read only after the sentinel's record is in; read earlier, the directory could be empty
        // just because an application had not yet written.
        EXPECT_TRUE(read_records(records).empty()) << "an application started";
    }

    // Rows about the command line itself, with no target, two targets or another subcommand, have
    // nothing to ask `query`.
    if (c.arguments.size() != 2 || c.arguments[0] != "open") return;
    const std::string query_records = record_dir(*fixture_, std::string(c.name) + "-query");
    // The same `c` is passed, so `query` works under the same configuration, directory and
    // privileges as `open` did.
    const ProgramRun query = run_trovex(c, {"query", c.arguments[1]}, query_records);
    // Status 4 arises only at the start of the application. For photo.jpg, `query` therefore
    // succeeds and can name the entry that `open` fails to start.
    if (c.exit_status == 4) {
        EXPECT_EQ(query.exit_status, 0) << query.error;  // query starts nothing, so nothing fails to start
    } else {
        // For all other rows the two subcommands must agree in status and in the exact message.
        EXPECT_EQ(query.exit_status, c.exit_status) << query.error;
        EXPECT_EQ(query.error, placed(c.error_line));
    }
    if (c.type != nullptr) {
        EXPECT_EQ(line_with(query.output, "type"), c.type) << query.output;
    }
    if (c.label != nullptr) {
        std::vector<std::string> received;
        for (const std::string& argument : c.received) received.push_back(placed(argument));
        // Compares the shown command with the words that the recorded run received, so the display
        // cannot drift from what is executed.
        EXPECT_EQ(line_with(query.output, "command"), command_of(c.label, received)) << query.output;
    }
    // No wait is needed to see a command shown, so this catches an application only if its record
    // is already written.
    EXPECT_TRUE(read_records(query_records).empty()) << "query started an application";
}

// The same bytes are the target and the expected argument, so the name must arrive unchanged. In
// messages such bytes are escaped instead: the row for `\xfe-gone` expects a backslash, `x` and
// `fe` as text.
const std::string NOT_UTF8_NAME = "{home}/\xff.txt";

// The fields are given by position, so a row that sets `unprivileged` has to write out the
// defaults before it, as in `nullptr, {}, nullptr, "{home}", {}, true`. Rows that end after the
// error line keep a null label and so check that nothing starts. The row with status 5 leaves the
// type null, because the time runs out before an answer, and it does so for `open` and for
// `query`, about 3 s each.
INSTANTIATE_TEST_SUITE_P(
    Targets, OpenerTable,
    testing::Values(
        OpenCase{"by_extension", {"open", "{home}/doc.pdf"}, 0, "", "pdf-viewer", {"{home}/doc.pdf"}, "application/pdf"},
        OpenCase{"by_content", {"open", "{home}/report"}, 0, "", "pdf-viewer", {"{home}/report"}, "application/pdf"},
        OpenCase{"directory", {"open", "{home}/docs"}, 0, "", "file-manager", {"{home}/docs"}, "inode/directory"},
        OpenCase{"relative_path", {"open", "docs/draft.txt"}, 0, "", "text-editor", {"{home}/docs/draft.txt"},
                 "text/plain"},
        OpenCase{"relative_path_upwards", {"open", "../notes.txt"}, 0, "", "text-editor", {"{home}/notes.txt"},
                 "text/plain", "{home}/docs"},
        OpenCase{"file_address", {"open", "file://{home}/Caf%C3%A9%20notes%20%C3%A9.txt"}, 0, "", "text-editor",
                 {"{home}/Caf\xc3\xa9 notes \xc3\xa9.txt"}, "text/plain"},
        OpenCase{"https_address", {"open", "https://example.org/a?b=c#d"}, 0, "", "browser",
                 {"https://example.org/a?b=c#d"}, "x-scheme-handler/https"},
        OpenCase{"scheme_in_capitals", {"open", "HTTPS://example.org"}, 0, "", "browser", {"HTTPS://example.org"},
                 "x-scheme-handler/https"},
        OpenCase{"mailto_address", {"open", "mailto:ana@example.org"}, 0, "", "mail", {"mailto:ana@example.org"},
                 "x-scheme-handler/mailto"},
        OpenCase{"default_wins", {"open", "{home}/notes.txt"}, 0, "", "text-editor", {"{home}/notes.txt"}, "text/plain"},
        OpenCase{"removed_association", {"open", "{home}/picture.png"}, 0, "", "image-editor", {"{home}/picture.png"},
                 "image/png"},
        OpenCase{"added_association", {"open", "{home}/letter.odt"}, 0, "", "text-viewer", {"{home}/letter.odt"},
                 "application/vnd.oasis.opendocument.text"},
        OpenCase{"parent_type", {"open", "{home}/main.c"}, 0, "", "text-editor", {"{home}/main.c"}, "text/x-csrc"},
        OpenCase{"spaces_and_accents", {"open", "{home}/Caf\xc3\xa9 notes \xc3\xa9.txt"}, 0, "", "text-editor",
                 {"{home}/Caf\xc3\xa9 notes \xc3\xa9.txt"}, "text/plain"},
        OpenCase{"name_not_utf8", {"open", NOT_UTF8_NAME}, 0, "", "text-editor", {NOT_UTF8_NAME}, "text/plain"},
        OpenCase{"exec_without_field_code", {"open", "{home}/data.json"}, 0, "", "no-code", {"{home}/data.json"},
                 "application/json"},
        OpenCase{"exec_line_ending_in_percent", {"open", "{home}/table.csv"}, 0, "", "percent-viewer",
                 {"{home}/table.csv", "100%"}, "text/csv"},
        OpenCase{"deprecated_field_codes", {"open", "{home}/docs/readme.md"}, 0, "", "directory-viewer",
                 {"{home}/docs", "xy"}, "text/markdown"},
        OpenCase{"comment_in_exec_line", {"open", "{home}/script.py"}, 0, "", "commented", {"{home}/script.py"},
                 "text/x-python"},
        OpenCase{"unreadable_typed_by_name", {"open", "{home}/secret.txt"}, 0, "", "text-editor",
                 {"{home}/secret.txt"}, "text/plain", "{home}", {}, true},

        OpenCase{"missing_file", {"open", "{home}/missing.pdf"}, 2, "trovex: \"{home}/missing.pdf\": does not exist\n"},
        OpenCase{"missing_name_not_utf8", {"open", "{home}/\xfe-gone"}, 2,
                 "trovex: \"{home}/\\xfe-gone\": does not exist\n"},
        OpenCase{"behind_a_locked_directory", {"open", "{home}/locked/inside.txt"}, 2,
                 "trovex: \"{home}/locked/inside.txt\": cannot be reached: Permission denied\n", nullptr, {}, nullptr,
                 "{home}", {}, true},
        OpenCase{"empty_target", {"open", ""}, 1, "trovex: \"\": the target is empty\n"},
        OpenCase{"no_subcommand", {}, 1, "trovex: no subcommand: give open or query and a target (see trovex --help)\n"},
        OpenCase{"no_target", {"open"}, 1, "trovex: open needs a target (see trovex --help)\n"},
        OpenCase{"two_targets", {"open", "a", "b"}, 1,
                 "trovex: open takes one target, given \"a\" \"b\" (see trovex --help)\n"},
        OpenCase{"unknown_subcommand", {"show", "a"}, 1,
                 "trovex: unknown subcommand \"show\": give open or query and a target (see trovex --help)\n"},
        OpenCase{"malformed_file_address", {"open", "file:///tmp/a%zz"}, 1,
                 "trovex: \"file:///tmp/a%zz\": is not a valid file address (a % must be followed by two "
                 "hexadecimal digits)\n"},
        OpenCase{"file_address_of_another_machine", {"open", "file://elsewhere/notes.txt"}, 2,
                 "trovex: \"file://elsewhere/notes.txt\": names a file on another machine (elsewhere)\n"},
        OpenCase{"unknown_scheme", {"open", "gopher://example.org"}, 3,
                 "trovex: \"gopher://example.org\": no application handles gopher: addresses "
                 "(x-scheme-handler/gopher)\n", nullptr, {}, "x-scheme-handler/gopher"},
        OpenCase{"unknown_type", {"open", "{home}/blob"}, 3,
                 "trovex: \"{home}/blob\": no application opens files of type application/octet-stream\n", nullptr, {},
                 "application/octet-stream"},
        OpenCase{"unreadable_without_a_telling_name", {"open", "{home}/secret"}, 3,
                 "trovex: \"{home}/secret\": no application opens files of type application/octet-stream\n", nullptr,
                 {}, "application/octet-stream", "{home}", {}, true},
        OpenCase{"exec_program_missing", {"open", "{home}/anim.gif"}, 3,
                 "trovex: \"{home}/anim.gif\": no application opens files of type image/gif\n", nullptr, {},
                 "image/gif"},
        OpenCase{"terminal_not_found", {"open", "{home}/photo.jpg"}, 4,
                 "trovex: \"{home}/photo.jpg\": Terminal Viewer (terminal-viewer.desktop) could not be started: "
                 "Unable to find terminal required for application\n", nullptr, {}, "image/jpeg"},
        OpenCase{"malformed_associations", {"open", "{home}/notes.txt"}, 3,
                 "trovex: \"{home}/notes.txt\": the associations in {root}/broken-config/mimeapps.list cannot be "
                 "read, so the application cannot be chosen: Key file contains line \xe2\x80\x9cthis is not a key "
                 "file\xe2\x80\x9d which is not a key-value pair, group, or comment\n", nullptr, {}, "text/plain",
                 "{home}", {"XDG_CONFIG_HOME={root}/broken-config"}},
        OpenCase{"associations_file_a_fifo", {"open", "{home}/notes.txt"}, 3,
                 "trovex: \"{home}/notes.txt\": the associations in {root}/fifo-config/mimeapps.list cannot be read, "
                 "so the application cannot be chosen: not a regular file but a FIFO\n", nullptr, {}, "text/plain",
                 "{home}", {"XDG_CONFIG_HOME={root}/fifo-config"}},
        OpenCase{"application_database_file_a_fifo", {"open", "{home}/notes.txt"}, 5,
                 "trovex: \"{home}/notes.txt\": the application could not be chosen within 3 s: a file of the "
                 "desktop's application database, or the file system of the target, does not answer\n", nullptr, {},
                 nullptr, "{home}", {"XDG_DATA_HOME={root}/fifo-data"}}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovex::opener_utility_testing
