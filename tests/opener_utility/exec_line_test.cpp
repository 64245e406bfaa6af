// The command an Exec line stands for: the field codes filled in as GIO fills
// them, and the words split as GLib splits them. The program tests check each
// form the fixture's entries use against what GIO really runs.
#include <gtest/gtest.h>

#include "exec_line.hpp"

namespace trovex::opener_utility {
namespace {

using Words = std::vector<std::string>;

// The address writes its spaces as %20 while the path has plain ones, so the expected words tell
// which of the two was filled in. The space and the single quote check that a filled-in value
// stays one word.
ExecValues file_values() {
    ExecValues values;
    values.uri = "file:///home/ana/it's%20a%20file.txt";
    values.path = "/home/ana/it's a file.txt";
    values.name = "Viewer Ä";
    values.icon = "viewer-icon.png";
    values.desktop_file = "/apps/viewer.desktop";
    return values;
}

// With no path and no icon set, `%d` and `%i` add no word. In `browser %f %u` the `%f` uses up the
// line's one target without giving a word, and `%u` then adds nothing either.
ExecValues address_values() {
    ExecValues values;
    values.uri = "https://example.org/a b#top";
    values.name = "Browser";
    values.desktop_file = "/apps/browser.desktop";
    return values;
}

// Only `passes_addresses` makes `%u` give the address here; a line without a target code still
// gets the path. The icon is an absolute path, which `%i` keeps whole, whereas `viewer-icon.png`
// loses its ending.
ExecValues file_values_for_addresses() {
    ExecValues values = file_values();
    values.passes_addresses = true;
    values.icon = "/icons/viewer.png";
    return values;
}

// The cases hold pointers to these three, so they need static lifetime.
const ExecValues FILE_VALUES = file_values();
const ExecValues ADDRESS_VALUES = address_values();
const ExecValues NO_FUSE_VALUES = file_values_for_addresses();
const std::string PATH = "/home/ana/it's a file.txt";

struct ExecCase {
    const char* exec;
    const ExecValues* values;
    // No value means the line cannot be run: a quote left open, or no word outside a comment.
    std::optional<Words> words;
};

void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.exec; }

class ExpandsExec : public testing::TestWithParam<ExecCase> {};

TEST_P(ExpandsExec, AsGioDoes) { EXPECT_EQ(expand_exec(GetParam().exec, *GetParam().values), GetParam().words); }

// A line takes one target: after `%F`, the `%u` in `x%uy` vanishes and leaves `xy`. In `a % b
// 100%` the percent sign and the space after it drop out, giving `a` and `b`, while the one at the
// very end stays. That line has no target code, so the path is appended last. Inside double quotes
// the quoting added around the path is no longer syntax and shows up in the word.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExpandsExec,
    testing::Values(
        ExecCase{"viewer %f", &FILE_VALUES, Words{"viewer", PATH}},
        ExecCase{"viewer %U", &FILE_VALUES, Words{"viewer", PATH}},
        ExecCase{"viewer --file=%u", &FILE_VALUES, Words{"viewer", "--file=" + PATH}},
        ExecCase{"viewer %u", &NO_FUSE_VALUES, Words{"viewer", "file:///home/ana/it's%20a%20file.txt"}},
        ExecCase{"viewer", &FILE_VALUES, Words{"viewer", PATH}},
        ExecCase{"viewer %F x%uy", &FILE_VALUES, Words{"viewer", PATH, "xy"}},
        ExecCase{"viewer %d %f", &FILE_VALUES, Words{"viewer", "/home/ana"}},
        ExecCase{"viewer %N", &FILE_VALUES, Words{"viewer", "it's a file.txt"}},
        ExecCase{"viewer %i %c %k %% %v %m a % b 100%", &FILE_VALUES,
                 Words{"viewer", "--icon", "viewer-icon", "Viewer Ä", "/apps/viewer.desktop", "%", "a", "b", "100%",
                       PATH}},
        ExecCase{"viewer %i", &NO_FUSE_VALUES, Words{"viewer", "--icon", "/icons/viewer.png", PATH}},
        ExecCase{"viewer %f # opens it", &FILE_VALUES, Words{"viewer", PATH}},
        ExecCase{"viewer %f#not-a-comment", &FILE_VALUES, Words{"viewer", PATH + "#not-a-comment"}},
        ExecCase{"viewer \"%f\"", &FILE_VALUES, Words{"viewer", "'/home/ana/it'\\''s a file.txt'"}},
        ExecCase{"browser %u", &ADDRESS_VALUES, Words{"browser", "https://example.org/a b#top"}},
        ExecCase{"browser %f %u", &ADDRESS_VALUES, Words{"browser"}},
        ExecCase{"browser %d", &ADDRESS_VALUES, Words{"browser"}},
        ExecCase{"browser %i %c", &ADDRESS_VALUES, Words{"browser", "Browser"}},
        ExecCase{"browser", &ADDRESS_VALUES, Words{"browser"}},
        ExecCase{"\"/opt/My App/run\" 'two words' a\\ b \"\\$x \\\"q\\\" \\\\ \\n\" %f", &FILE_VALUES,
                 Words{"/opt/My App/run", "two words", "a b", "$x \"q\" \\ \\n", PATH}},
        ExecCase{"  viewer\t \t%f  ", &FILE_VALUES, Words{"viewer", PATH}},
        ExecCase{"browser 'open", &ADDRESS_VALUES, std::nullopt},
        ExecCase{"viewer \"open", &FILE_VALUES, std::nullopt},
        ExecCase{"# nothing but a comment", &ADDRESS_VALUES, std::nullopt}));

}  // namespace
}  // namespace trovex::opener_utility
