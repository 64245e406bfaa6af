// Reading the configuration file: its path, the ways it cannot be read, and the
// texts of those failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <variant>

#include "common/common.hpp"
#include "config/config.hpp"
#include "temporary_directory.hpp"

namespace trovex {
namespace {

using testing_support::TemporaryDirectory;

// The error's text, or a note that the file was used.
std::string error_text(const std::variant<Config, ConfigError>& loaded) {
    // A loaded Config becomes a fixed note instead of a throw from std::get, so a test that
    // expects a failure shows a plain text mismatch when the file was used after all.
    if (const auto* error = std::get_if<ConfigError>(&loaded)) return error->text();
    return "(used)";
}

// The rows fix the join as plain text work. An absolute name replaces the directory, a slash
// already at its end is not doubled, and "relative//" keeps both of its own. "~", "$HOME" and ".."
// come through as written. An empty directory adds no slash, while an empty name after "/cfg"
// still gives "/cfg/".
TEST(JoinPath, PutsOneSlashBetweenUnlessTheNameIsAbsolute) {
    const struct {
        std::string_view directory;
        std::string_view name;
        std::string_view joined;
    } cases[] = {
        {"/home/u/.config/anyrun", "trovex.obn", "/home/u/.config/anyrun/trovex.obn"},
        {"/home/u/.config/anyrun/", "trovex.obn", "/home/u/.config/anyrun/trovex.obn"},
        {"relative//", "trovex.obn", "relative//trovex.obn"},
        {"", "trovex.obn", "trovex.obn"},
        {"/cfg", "logs/plugin.txt", "/cfg/logs/plugin.txt"},
        {"/cfg", "/tmp/plugin.log", "/tmp/plugin.log"},
        {"/cfg", "~/plugin.log", "/cfg/~/plugin.log"},
        {"/cfg", "$HOME/../x", "/cfg/$HOME/../x"},
        {"/cfg", "", "/cfg/"},
        {"", "", ""},
    };
    for (const auto& [directory, name, joined] : cases) {
        EXPECT_EQ(join_path(directory, name), joined) << directory << " + " << name;
    }
}

TEST(LoadConfig, UsesAValidFile) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "Config(prefix: \":o\", log: Some(\"logs/plugin.txt\"))\n");
    const std::variant<Config, ConfigError> loaded = load_config(directory.path());
    ASSERT_TRUE(std::holds_alternative<Config>(loaded)) << error_text(loaded);
    // The relative log path comes back as the file wrote it, not joined to the directory. Fields
    // left out of the braces are compared at their defaults.
    EXPECT_EQ(std::get<Config>(loaded), (Config{":o", "logs/plugin.txt"}));
}

TEST(LoadConfig, JoinsADirectoryThatEndsInASlash) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":slash\")");
    const std::variant<Config, ConfigError> loaded = load_config(directory.path() + "/");
    ASSERT_TRUE(std::holds_alternative<Config>(loaded)) << error_text(loaded);
    EXPECT_EQ(std::get<Config>(loaded).prefix, ":slash");
}

TEST(LoadConfig, ReadsFromTheWorkingDirectoryForAnEmptyDirectoryText) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":here\")");
    // The working directory belongs to the whole process and is not put back, so tests that run
    // later in the same process must not count on the one it started with.
    ASSERT_EQ(::chdir(directory.path().c_str()), 0);
    const std::variant<Config, ConfigError> loaded = load_config("");
    ASSERT_TRUE(std::holds_alternative<Config>(loaded)) << error_text(loaded);
    EXPECT_EQ(std::get<Config>(loaded).prefix, ":here");
}

TEST(LoadConfig, ReadsAFileOfUpTo1MiBWholeAndRefusesALargerOne) {
    const TemporaryDirectory directory;
    // The field "skipped" comes back thousands of times, which is allowed because the reader
    // refuses repeats of the fields it knows, not of unknown ones.
    std::string text = "(prefix: \":big\",\n";
    while (text.size() < 1024 * 1024 - 64) text += "  skipped: [1, 2.5, \"text\", (a: Some('x'))],\n";
    // The loop adds 45 bytes a turn to the first 17 and stops at 1,048,517. These 29 bytes bring
    // the text to 1,048,546, so the resize below adds 30 spaces. Were the text longer than 1 MiB,
    // the resize would cut off its closing parenthesis instead. The log stands last so that
    // finding it proves the end was read.
    text += "  log: Some(\"at the end\"),\n)\n";
    text.resize(1024 * 1024, ' ');
    directory.write("trovex.obn", text);
    const std::variant<Config, ConfigError> loaded = load_config(directory.path());
    ASSERT_TRUE(std::holds_alternative<Config>(loaded)) << error_text(loaded);
    EXPECT_EQ(std::get<Config>(loaded), (Config{":big", "at the end"}));

    // One more space changes nothing in the grammar, so size alone can explain the refusal.
    directory.write("trovex.obn", text + " ");
    EXPECT_EQ(error_text(load_config(directory.path())), "file is larger than 1 MiB, the most the plugin reads");
}

// Each of these would hold the reader for ever or without a bound.
TEST(LoadConfig, RefusesFilesThatNeverEndOrWouldHoldTheReader) {
    const TemporaryDirectory directory;
    directory.make_directory("fifo");
    // Opening a FIFO for reading normally waits for a writer, and none comes here. If the reader
    // lost its guard, this test would hang rather than fail.
    ASSERT_EQ(::mkfifo(directory.file("fifo/trovex.obn").c_str(), 0600), 0);
    directory.make_directory("zero");
    // The link leads to a device, and the expected text names the device: the type that counts is
    // that of the target, not of the link.
    ASSERT_EQ(::symlink("/dev/zero", directory.file("zero/trovex.obn").c_str()), 0);
    const struct {
        const char* place;
        std::string_view error;
    } cases[] = {
        {"fifo", "not a regular file but a FIFO"},
        {"zero", "not a regular file but a character device"},
    };
    for (const auto& [place, error] : cases) EXPECT_EQ(error_text(load_config(directory.file(place))), error) << place;

    // A file whose recorded size is 0 and whose content runs to megabytes.
    if (::access("/proc/kallsyms", R_OK) != 0) GTEST_SKIP() << "this system has no /proc/kallsyms";
    // The skip above leaves the whole test, so cases that do not need this file must stay ahead of
    // it.
    directory.make_directory("kallsyms");
    ASSERT_EQ(::symlink("/proc/kallsyms", directory.file("kallsyms/trovex.obn").c_str()), 0);
    // This is a regular file, so a check of the type lets it pass, and its recorded size gives no
    // warning. The limit has to hold for the bytes actually read.
    EXPECT_EQ(error_text(load_config(directory.file("kallsyms"))),
              "file is larger than 1 MiB, the most the plugin reads");
}

TEST(LoadConfig, ReportsAMissingFileWithTheSystemErrorText) {
    const TemporaryDirectory directory;
    EXPECT_EQ(error_text(load_config(directory.path())), "No such file or directory (os error 2)");
    EXPECT_EQ(error_text(load_config(directory.file("missing/directory"))), "No such file or directory (os error 2)");
}

TEST(LoadConfig, ReportsADirectoryInPlaceOfTheFile) {
    const TemporaryDirectory directory;
    // Unlike the FIFO and the device, a directory is reported with the system's own error text.
    ASSERT_EQ(::mkdir(directory.file("trovex.obn").c_str(), 0755), 0);
    EXPECT_EQ(error_text(load_config(directory.path())), "Is a directory (os error 21)");
}

TEST(LoadConfig, ReportsAFileItMayNotRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop the superuser";
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\")");
    // Mode 0 takes the right to read from the owner as well, which is who runs the test.
    ASSERT_EQ(::chmod(directory.file("trovex.obn").c_str(), 0), 0);
    EXPECT_EQ(error_text(load_config(directory.path())), "Permission denied (os error 13)");
}

TEST(LoadConfig, ReportsBytesThatAreNotUtf8EvenInAComment) {
    const TemporaryDirectory directory;
    // The lone byte 0xE9 opens a three-byte UTF-8 sequence, but a line feed follows it. It stands
    // in a comment, which a parser would skip, so the check must cover the whole file.
    directory.write("trovex.obn", "(prefix: \":o\") // caf\xE9\n");
    EXPECT_EQ(error_text(load_config(directory.path())), "stream did not contain valid UTF-8");
}

TEST(LoadConfig, ReportsANulByteInTheDirectoryText) {
    using namespace std::string_literals;
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\")");
    // The "s" suffix keeps the NUL and what follows it; a plain literal would end there. A system
    // call would see the path only up to the NUL, which names the directory itself.
    EXPECT_EQ(error_text(load_config(directory.path() + "\0/x"s)), "file name contained an unexpected NUL byte");
}

TEST(LoadConfig, ReportsAMalformedFileWithItsPosition) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(\n  prefix: :open,\n)\n");
    const std::variant<Config, ConfigError> loaded = load_config(directory.path());
    ASSERT_TRUE(std::holds_alternative<ConfigError>(loaded));
    const auto& reason = std::get<ConfigError>(loaded).reason;
    ASSERT_TRUE(std::holds_alternative<Malformed>(reason));
    // The second line has two spaces, "prefix:" in columns 3 to 9 and a space, so the stray colon
    // stands in column 11.
    EXPECT_EQ(std::get<Malformed>(reason).line, 2u);
    EXPECT_EQ(error_text(loaded), "2:11: expected a string for `prefix`, found `:`");
}

// The comment's line feed moves the end of the text to 2:1. The byte-order mark is valid UTF-8, so
// it passes that check and is refused by the parser.
TEST(LoadConfig, RejectsFilesThatHoldNoRecord) {
    const struct {
        std::string_view contents;
        std::string_view error;
    } cases[] = {
        {"", "1:1: expected `(` to open the record, found the end of the text"},
        {"  // only a comment\n", "2:1: expected `(` to open the record, found the end of the text"},
        {"\xEF\xBB\xBF(prefix: \":o\")", "1:1: expected `(` to open the record, found a byte-order mark"},
    };
    for (const auto& [contents, error] : cases) {
        const TemporaryDirectory directory;
        directory.write("trovex.obn", contents);
        EXPECT_EQ(error_text(load_config(directory.path())), error);
    }
}

}  // namespace
}  // namespace trovex
