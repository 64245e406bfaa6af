// The configuration check a user runs: what it reports, and how the program
// finds the directory and ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <variant>

#include "config/config.hpp"
#include "configuration_check.hpp"
#include "quoted_text.hpp"
#include "temporary_directory.hpp"

namespace trovex::check_config {
namespace {

using namespace std::string_literals;
using testing_support::file_exists;
using testing_support::TemporaryDirectory;

TEST(ConfigurationCheck, ReportsThePrefixAndTheJoinedLogPath) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"logs/plugin.txt\"))");
    directory.make_directory("logs");
    const CheckOutcome outcome = check_configuration(directory.path());
    EXPECT_EQ(outcome.exit_status, FILE_USED);
    EXPECT_EQ(outcome.report, directory.file("trovex.obn") +
                                  ": used\nprefix: \":o\"\nlog: " + directory.file("logs/plugin.txt") + "\n");
    EXPECT_FALSE(file_exists(directory.file("logs/plugin.txt")));
}

TEST(ConfigurationCheck, ReportsALogThePluginCannotOpen) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"logs/plugin.txt\"))");
    const CheckOutcome missing_directory = check_configuration(directory.path());
    EXPECT_EQ(missing_directory.exit_status, LOG_NOT_OPENED);
    EXPECT_NE(missing_directory.report.find(": the log " + directory.file("logs/plugin.txt") +
                                            " cannot be opened: No such file or directory (os error 2)\n"),
              std::string::npos)
        << missing_directory.report;
    EXPECT_FALSE(file_exists(directory.file("logs")));

    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"\"))");  // names the directory itself
    const CheckOutcome the_directory = check_configuration(directory.path());
    EXPECT_EQ(the_directory.exit_status, LOG_NOT_OPENED);
    EXPECT_NE(the_directory.report.find("cannot be opened: Is a directory (os error 21)\n"), std::string::npos)
        << the_directory.report;

    directory.write("trovex.obn", "(prefix: \":o\", log: Some(\"plugin.txt\"))");
    EXPECT_EQ(check_configuration(directory.path()).exit_status, FILE_USED);
    EXPECT_FALSE(file_exists(directory.file("plugin.txt")));
}

TEST(ConfigurationCheck, ReportsAnAbsoluteLogUnchangedAndNoLog) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "#![enable(implicit_some)] (prefix: \":o\", log: \"/var/tmp/trovex.log\")");
    EXPECT_NE(check_configuration(directory.path()).report.find("\nlog: /var/tmp/trovex.log\n"), std::string::npos);
    directory.write("trovex.obn", "(prefix: \":o\")");
    EXPECT_NE(check_configuration(directory.path()).report.find("\nlog: none\n"), std::string::npos);
}

TEST(ConfigurationCheck, ReportsWhyAFileIsNotUsed) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(\n  prefix: :open,\n)\n");
    const CheckOutcome malformed = check_configuration(directory.path());
    EXPECT_EQ(malformed.exit_status, FILE_NOT_USED);
    EXPECT_EQ(malformed.report, directory.file("trovex.obn") +
                                    ": 2:11: expected a string for `prefix`, found `:`\n"
                                    "The plugin does not use this file; it takes the defaults: prefix \":open\", no "
                                    "log.\n");

    const TemporaryDirectory empty;
    const CheckOutcome missing = check_configuration(empty.path());
    EXPECT_EQ(missing.exit_status, FILE_NOT_USED);
    EXPECT_EQ(missing.report.rfind(empty.file("trovex.obn") + ": No such file or directory (os error 2)\n", 0), 0u)
        << missing.report;
}

TEST(ConfigurationCheck, PrintsAPrefixThatReadsBackAsTheSamePrefix) {
    for (const std::string& prefix : {std::string(""), std::string(" :o "), std::string("say \"hi\" \\ back"),
                                      "tab\tline\ncr\rnul\0bell\x07 del\x7F"s, std::string("é ✓ 😀")}) {
        const std::string printed = quoted_in_notation(prefix);
        const std::variant<Config, Malformed> reread = parse_config("(prefix: " + printed + ")");
        ASSERT_TRUE(std::holds_alternative<Config>(reread)) << printed;
        EXPECT_EQ(std::get<Config>(reread).prefix, prefix) << printed;
        EXPECT_EQ(printed.find('\n'), std::string::npos);
    }
}

TEST(DefaultConfigurationDirectory, PrefersXdgConfigHomeThenHome) {
    EXPECT_EQ(default_configuration_directory("/xdg", "/home/u"), "/xdg/anyrun");
    EXPECT_EQ(default_configuration_directory("/xdg/", "/home/u"), "/xdg/anyrun");
    EXPECT_EQ(default_configuration_directory("", "/home/u"), "/home/u/.config/anyrun");
    EXPECT_EQ(default_configuration_directory(nullptr, "/home/u"), "/home/u/.config/anyrun");
    EXPECT_EQ(default_configuration_directory(nullptr, ""), std::nullopt);
    EXPECT_EQ(default_configuration_directory(nullptr, nullptr), std::nullopt);
}

struct ProgramRun {
    int exit_status;
    std::string output;  // standard output and standard error together
};

// Runs the installed program through the shell with `arguments` after it.
ProgramRun run_check_program(const std::string& environment, const std::string& arguments) {
    const std::string command = "env " + environment + " '" CHECK_CONFIG_PROGRAM "' " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string output;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, count);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(CheckProgram, ReadsTheNamedDirectory) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(prefix: \":named\")");
    const ProgramRun run = run_check_program("", "'" + directory.path() + "'");
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_NE(run.output.find("prefix: \":named\"\n"), std::string::npos) << run.output;
}

TEST(CheckProgram, FindsTheDirectoryThroughXdgConfigHomeOrHome) {
    const TemporaryDirectory xdg;
    ASSERT_EQ(::mkdir(xdg.file("anyrun").c_str(), 0755), 0);
    xdg.write("anyrun/trovex.obn", "(prefix: \":xdg\")");
    const TemporaryDirectory home;
    ASSERT_EQ(::mkdir(home.file(".config").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(home.file(".config/anyrun").c_str(), 0755), 0);
    home.write(".config/anyrun/trovex.obn", "(prefix: \":home\")");

    const ProgramRun through_xdg =
        run_check_program("XDG_CONFIG_HOME='" + xdg.path() + "' HOME='" + home.path() + "'", "");
    EXPECT_EQ(through_xdg.exit_status, 0) << through_xdg.output;
    EXPECT_NE(through_xdg.output.find("prefix: \":xdg\""), std::string::npos) << through_xdg.output;

    const ProgramRun through_home = run_check_program("-u XDG_CONFIG_HOME HOME='" + home.path() + "'", "");
    EXPECT_EQ(through_home.exit_status, 0) << through_home.output;
    EXPECT_NE(through_home.output.find("prefix: \":home\""), std::string::npos) << through_home.output;
}

TEST(CheckProgram, EndsWithStatusOneForAFileNotUsedAndTwoForAUsageError) {
    const TemporaryDirectory directory;
    directory.write("trovex.obn", "(log: None)");
    const ProgramRun not_used = run_check_program("", "'" + directory.path() + "'");
    EXPECT_EQ(not_used.exit_status, 1);
    EXPECT_NE(not_used.output.find(": 1:11: the record has no `prefix` field"), std::string::npos) << not_used.output;

    EXPECT_EQ(run_check_program("", "one two").exit_status, 2);
    EXPECT_EQ(run_check_program("-u XDG_CONFIG_HOME -u HOME", "").exit_status, 2);
    const ProgramRun help = run_check_program("", "--help");
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.output.rfind("usage: trovex-check-config [DIRECTORY]\n", 0), 0u) << help.output;
}

}  // namespace
}  // namespace trovex::check_config
