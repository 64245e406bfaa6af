// The command an Exec line stands for: the field codes filled in as GIO fills
// them, and the words split as a shell splits them. The program tests check
// each form the fixture's entries use against what GIO really runs.
#include <gtest/gtest.h>

#include "exec_line.hpp"

namespace trovex::opener_utility {
namespace {

using Words = std::vector<std::string>;

const ExecValues FILE_VALUES{"/home/ana/it's a file.txt", "", "Viewer Ä", "viewer-icon", "/apps/viewer.desktop"};
const ExecValues ADDRESS_VALUES{std::nullopt, "https://example.org/a b", "Browser", "", "/apps/browser.desktop"};

struct ExecCase {
    const char* exec;
    const ExecValues* values;
    std::optional<Words> words;
};

void PrintTo(const ExecCase& c, std::ostream* out) { *out << c.exec; }

class ExpandsExec : public testing::TestWithParam<ExecCase> {};

TEST_P(ExpandsExec, AsGioDoes) { EXPECT_EQ(expand_exec(GetParam().exec, *GetParam().values), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Lines, ExpandsExec,
    testing::Values(
        ExecCase{"viewer %f", &FILE_VALUES, Words{"viewer", "/home/ana/it's a file.txt"}},
        ExecCase{"viewer %U", &FILE_VALUES, Words{"viewer", "/home/ana/it's a file.txt"}},
        ExecCase{"viewer --file=%u", &FILE_VALUES, Words{"viewer", "--file=/home/ana/it's a file.txt"}},
        ExecCase{"viewer", &FILE_VALUES, Words{"viewer", "/home/ana/it's a file.txt"}},
        ExecCase{"viewer %F x%uy", &FILE_VALUES, Words{"viewer", "/home/ana/it's a file.txt", "xy"}},
        ExecCase{"viewer %i %c %k %% %d %v", &FILE_VALUES,
                 Words{"viewer", "--icon", "viewer-icon", "Viewer Ä", "/apps/viewer.desktop", "%",
                       "/home/ana/it's a file.txt"}},
        ExecCase{"browser %u", &ADDRESS_VALUES, Words{"browser", "https://example.org/a b"}},
        ExecCase{"browser %f", &ADDRESS_VALUES, Words{"browser"}},
        ExecCase{"browser %i", &ADDRESS_VALUES, Words{"browser"}},
        ExecCase{"browser", &ADDRESS_VALUES, Words{"browser"}},
        ExecCase{"\"/opt/My App/run\" 'two words' a\\ b \"\\$x \\\"q\\\" \\\\ \\n\" %f", &FILE_VALUES,
                 Words{"/opt/My App/run", "two words", "a b", "$x \"q\" \\ \\n", "/home/ana/it's a file.txt"}},
        ExecCase{"  viewer\t \t%f  ", &FILE_VALUES, Words{"viewer", "/home/ana/it's a file.txt"}},
        ExecCase{"browser 'open", &ADDRESS_VALUES, std::nullopt},
        ExecCase{"viewer \"open", &FILE_VALUES, std::nullopt}));

}  // namespace
}  // namespace trovex::opener_utility
