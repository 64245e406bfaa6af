// The command line of `trovex index`, and the line a refresh ends with.
#include <gtest/gtest.h>

#include "index_command/index_options.hpp"
#include "index_command/refresh_summary.hpp"

namespace trovex::index_command {
namespace {

// Takes a vector so that the tests can pass braced lists. The views point at string literals,
// which outlive whatever the options keep of them.
std::variant<IndexOptions, UsageError> parsed(std::vector<std::string_view> arguments) {
    return parse_index_options(arguments);
}

TEST(IndexOptions, ReadEveryForm) {
    using Action = IndexOptions::Action;
    // No option names the action here: a command line without --list, --status or --help is a
    // refresh.
    const auto refresh = std::get<IndexOptions>(parsed({"--quiet", "--wait", "--config-dir", "/c"}));
    EXPECT_EQ(refresh.action, Action::Refresh);
    EXPECT_TRUE(refresh.quiet && refresh.wait && !refresh.background);
    EXPECT_EQ(refresh.config_dir, "/c");
    // The directory may follow an equals sign as well as stand as the next argument.
    EXPECT_EQ(std::get<IndexOptions>(parsed({"--config-dir=/d", "--background"})).config_dir, "/d");
    EXPECT_EQ(std::get<IndexOptions>(parsed({"--threads", "1"})).threads, 1u);
    const auto list = std::get<IndexOptions>(parsed({"--list", "-0"}));
    EXPECT_EQ(list.action, Action::List);
    EXPECT_TRUE(list.nul);
    EXPECT_EQ(std::get<IndexOptions>(parsed({"--status"})).action, Action::Status);
    // --help wins over an action already given, where --list with --status is refused.
    EXPECT_EQ(std::get<IndexOptions>(parsed({"--list", "--help"})).action, Action::Help);
}

// Each row holds the whole line for the user, with its newline. A missing thread count and one out
// of range, such as 0, get the same line, which names the range from 1 to 9.
TEST(IndexOptions, RefuseWhatDoesNotGoTogether) {
    const struct {
        std::vector<std::string_view> arguments;
        std::string line;
    } cases[] = {
        {{"--frobnicate"}, "trovex: index: unknown option \"--frobnicate\" (see trovex index --help)\n"},
        {{"--config-dir"}, "trovex: index: --config-dir needs a directory (see trovex index --help)\n"},
        {{"--list", "--status"}, "trovex: index: --list and --status do not go together (see trovex index --help)\n"},
        {{"-0"}, "trovex: index: -0 goes with --list (see trovex index --help)\n"},
        {{"--status", "--wait"},
         "trovex: index: --wait, --background and --threads go with a refresh, not with --list or --status (see "
         "trovex index --help)\n"},
        {{"--threads", "0"}, "trovex: index: --threads needs a number from 1 to 9 (see trovex index --help)\n"},
        {{"--threads"}, "trovex: index: --threads needs a number from 1 to 9 (see trovex index --help)\n"},
        {{"--list", "--config-dir", "/c"},
         "trovex: index: --list reads the index alone, without --config-dir (see trovex index --help)\n"},
    };
    for (const auto& [arguments, line] : cases) {
        const auto result = parse_index_options(arguments);
        // Stops here on options that were accepted, since std::get would throw on the wrong
        // alternative.
        ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << line;
        EXPECT_EQ(std::get<UsageError>(result).line, line);
    }
}

TEST(RefreshSummary, SaysWhatWasReadKeptAndLeftOut) {
    RefreshFacts facts;
    facts.entries = 1'000'000;
    facts.directories = 96'913;
    // The directories read and those unchanged add up to the total: 1,204 + 95,709 = 96,913.
    facts.counts.read = 1'204;
    facts.counts.unchanged = 95'709;
    // Shown with two decimals, as 0.31 s.
    facts.seconds = 0.314;
    facts.shown_path = "~/.cache/trovex/index";
    // Megabytes are counted in millions of bytes, so this is shown as 27.6 MB.
    facts.size = 27'600'000;
    // Facts still at their defaults leave no trace in the line: nothing is said of damage, missing
    // roots or entries left out.
    EXPECT_EQ(refresh_summary(facts),
              "indexed 1,000,000 entries in 96,913 directories (1,204 read, 95,709 unchanged) in 0.31 s: "
              "~/.cache/trovex/index, 27.6 MB\n");
    // A file left as it was adds ", unchanged" after the size. The notes that follow have a fixed
    // order, with the damage first although it is set last here, and their nouns follow the count:
    // "1 directory", but "2 mount points".
    facts.rewritten = false;
    facts.missing_roots = {"~/gone"};
    facts.counts.unreadable = 1;
    facts.counts.mount_points = 2;
    facts.counts.left_out = 3;
    facts.previous_damage = "not an index file";
    EXPECT_EQ(refresh_summary(facts),
              "indexed 1,000,000 entries in 96,913 directories (1,204 read, 95,709 unchanged) in 0.31 s: "
              "~/.cache/trovex/index, 27.6 MB, unchanged; the previous index was damaged (not an index file) and "
              "made anew; the root ~/gone does not exist; 1 directory may not be read; 2 mount points not entered; "
              "3 entries left out past a bound (16,777,216 entries, names of 255 bytes, paths of 4,096 bytes)\n");
}

}  // namespace
}  // namespace trovex::index_command
