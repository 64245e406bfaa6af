/*
 * Pins down how expand_argument treats "$NAME", "${NAME}", "${NAME:-default}", "$$" and a leading
 * tilde, and where home_directory finds the home. Most checks are table rows of an input and its
 * expected outcome, which expect_outcome runs one at a time. The environment belongs to the whole
 * process and is not restored, so the tests set up the variables they rely on instead of counting
 * on what an earlier test left.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "selection/selection.hpp"

namespace trovex {
namespace {

using namespace std::string_view_literals;
using Kind = LookupCause::Kind;

std::string message_of(const ExpansionError& error) {
    std::string out;
    error.append_to(out);
    return out;
}

// The user database's home directory, as the test sees it.
std::optional<std::string> database_home() {
    // getpwuid returns a pointer into storage that a later call may overwrite, so the directory is
    // copied out. A missing entry and an empty directory both count as no home.
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') return std::nullopt;
    return std::string(entry->pw_dir);
}

// The expected outcome of one input: a text, or an error for a name.
struct Expected {
    bool succeeds;
    // Only a view: the string behind it must live until expect_outcome has compared it.
    std::string_view text_or_name;
    // Compared only when an error is expected.
    Kind cause = Kind::Unset;
};
Expected text(std::string_view expanded) { return {true, expanded}; }
Expected error(std::string_view name, Kind cause = Kind::Unset) { return {false, name, cause}; }

void expect_outcome(std::string_view input, const Expected& expected) {
    // All rows of a table fail at the same source line, so the trace names the input.
    SCOPED_TRACE(testing::Message() << "input " << testing::PrintToString(std::string(input)));
    const ExpansionResult result = expand_argument(input);
    // ASSERT leaves only this helper: text() or error() is not asked of the wrong kind of result,
    // and the caller's loop goes on with the next row.
    ASSERT_EQ(result.succeeded(), expected.succeeds);
    if (expected.succeeds) {
        EXPECT_EQ(result.text(), expected.text_or_name);
    } else {
        EXPECT_EQ(result.error().name, expected.text_or_name);
        EXPECT_EQ(result.error().cause.kind, expected.cause);
    }
}

TEST(ExpandArgument, EdgeCases) {
    setenv("HOME", "/home/ana", 1);
    setenv("A", "v", 1);
    setenv("EMPTY", "", 1);
    setenv("TILDE", "~/y", 1);
    setenv("BAD", "f\xff", 1);
    // Rows below expect these names to be missing; a value inherited from the caller's environment
    // would turn their errors into texts.
    for (const char* name : {"Ax", "NOPE", "A B", ":-d", "B"}) unsetenv(name);

    // A brace group ends at the first "}". So "${NOPE:-${A}}" has the default "${A" followed by a
    // literal "}", and "${A:-${A}}" gives "v" plus that "}". Without any "}", as in "${A $A", the
    // "${" is copied and the scan goes on behind it, still expanding "$A". A default replaces an
    // unset or non-UTF-8 value but not an empty one. A tilde that comes out of a variable stays as
    // it is.
    const struct {
        std::string_view input;
        Expected expected;
    } cases[] = {
        {"~", text("/home/ana")},
        {"~/", text("/home/ana/")},
        {"~/a b", text("/home/ana/a b")},
        {"~ana/x", text("~ana/x")},
        {"x/~/y", text("x/~/y")},
        {"$HOME/x", text("/home/ana/x")},
        {"${A}x", text("vx")},
        {"$Ax", error("Ax")},
        {"$EMPTY/x", text("/x")},
        {"$NOPE", error("NOPE")},
        {"~/$NOPE", error("NOPE")},
        {"${NOPE:-d}", text("d")},
        {"${NOPE:-}", text("")},
        {"${EMPTY:-d}", text("")},
        {"${BAD:-d}", text("d")},
        {"$BAD", error("BAD", Kind::NotUtf8)},
        {"${:-d}", error(":-d")},
        {"${}", error("")},
        {"${A", text("${A")},
        {"${A $A", text("${A v")},
        {"${A B}", error("A B")},
        {"${NOPE:-${A}}", text("${A}")},
        {"${A:-${A}}", text("v}")},
        {"$$", text("$")},
        {"$$A", text("$A")},
        {"a$", text("a$")},
        {"$-x", text("$-x")},
        {"$/tmp", text("$/tmp")},
        {"~$EMPTY", text("/home/ana")},
        {"$TILDE", text("~/y")},
    };
    for (const auto& test : cases) expect_outcome(test.input, test.expected);
}

TEST(ExpandArgument, FurtherRulesOfTheScan) {
    setenv("HOME", "/home/ana", 1);
    setenv("A", "v", 1);
    setenv("SUB", "/docs", 1);
    // The value is full of things that would expand if the result were scanned again.
    setenv("DOLLARS", "$A ~ ${A}", 1);
    setenv("1", "one", 1);
    setenv("\xc3\xa9", "acute", 1);
    setenv("A_1", "under", 1);
    setenv("BAD", "f\xff", 1);
    unsetenv("NOPE");

    // In "${${A}" the name runs from the first "${" to the first "}", so the key looked up is
    // "${A". "$$$" is one pair, giving "$", and a lone "$" that is copied. The inputs with a NUL
    // byte need the sv suffix, because a view made from a plain literal would stop at that byte.
    const struct {
        std::string_view input;
        Expected expected;
    } cases[] = {
        {"~$SUB", text("/home/ana/docs")},             // the tilde rule looks at the expanded text
        {"~$A", text("~v")},                           // ... which then does not begin with "~/"
        {"$1", text("one")},                           // a name may begin with a digit
        {"$\xc3\xa9/x", text("acute/x")},              // letters of other scripts are name characters
        {"$A_1.", text("under.")},
        {"$DOLLARS", text("$A ~ ${A}")},               // values are never rescanned
        {"${NOPE:-$A}", text("$A")},                   // nor are defaults
        {"$", text("$")},
        {"$$$", text("$$")},
        {"$$$$", text("$$")},
        {"${", text("${")},
        {"${A}${A}${", text("vv${")},                 // a closing brace already passed closes nothing later
        {"${${A}", error("${A")},
        {"${${${$A", text("${${${v")},
        {"}${A}{", text("}v{")},
        {"${A:-}", text("v")},
        {"${A:x}", error("A:x")},
        {"${:-}", error(":-")},
        {"${:-a:-b}", error(":-a:-b")},                // only the first ":-" counts, and it opens the name
        {"${NOPE:-x:-y}", text("x:-y")},
        {"${BAD}", error("BAD", Kind::NotUtf8)},
        {"$\u00b2\u2167\u0663/", error("\u00b2\u2167\u0663")},  // No, Nl and Nd digits are name characters
        {"$A\u0301", text("v\u0301")},                // a combining mark is not
        {"$\xff", text("$\xff")},                      // a byte that is not UTF-8 is no name character
        {"$NOPE $A", error("NOPE")},                   // the first failing lookup ends it all
        {"~/${NOPE:-d}", text("/home/ana/d")},
        {"${A\0B}"sv, error("A\0B"sv)},                // a name with a NUL byte is never looked up
        {"$A\0x"sv, text("v\0x"sv)},
    };
    for (const auto& test : cases) expect_outcome(test.input, test.expected);
}

TEST(ExpandArgument, LongNamesAndHugeValues) {
    const std::string long_name(300, 'N');
    const std::string huge_value(1 << 20, 'x');
    setenv(long_name.c_str(), "long", 1);
    setenv("BIG", huge_value.c_str(), 1);
    expect_outcome("$" + long_name, text("long"));
    // Both spellings of the reference are used, so the result is two values of 1048576 bytes and a
    // slash, 2097153 bytes in all.
    const ExpansionResult result = expand_argument("$BIG/${BIG}");
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(result.text(), huge_value + "/" + huge_value);

    setenv("S", "s", 1);
    std::string many_references, expanded;
    for (int index = 0; index < 10000; ++index) {
        // "$S" gives "s", "$$" gives "$" and "${S}" gives "s": eight bytes become three, 10000
        // times over.
        many_references += "$S$$${S}";
        expanded += "s$s";
    }
    expect_outcome(many_references, text(expanded));
}

TEST(ExpandArgument, ManyUnclosedBracesAreCopiedAsTheyAre) {
    setenv("A", "v", 1);
    std::string unclosed;
    // 400000 bytes without a single "}". Searching to the end anew from each "${" would cost about
    // 4 * 10^10 steps, so the scan has to remember that no closing brace follows.
    for (int index = 0; index < 200000; ++index) unclosed += "${";
    expect_outcome(unclosed + "$A", text(unclosed + "v"));
}

TEST(ExpandArgument, NotUtf8MessageQuotesTheValueLossily) {
    setenv("BAD", "f\xff", 1);
    const ExpansionResult result = expand_argument("$BAD");
    ASSERT_FALSE(result.succeeded());
    // The error keeps the raw bytes of the value; only the message escapes the bad byte, as \xFF.
    EXPECT_EQ(result.error().cause.value, "f\xff");
    EXPECT_EQ(message_of(result.error()),
              R"(error looking key 'BAD' up: environment variable was not valid unicode: "f\xFF")");
}

TEST(ExpandArgument, UnsetMessageNamesTheKeyUnquoted) {
    unsetenv("NOPE");
    EXPECT_EQ(message_of(expand_argument("$NOPE/report.txt").error()),
              "error looking key 'NOPE' up: environment variable not found");
    EXPECT_EQ(message_of(expand_argument("${}").error()), "error looking key '' up: environment variable not found");
    // The key is put between single quotes as it stands: neither its own single quote nor its
    // double quotes are escaped.
    EXPECT_EQ(message_of(expand_argument("${it's \"x\"}").error()),
              "error looking key 'it's \"x\"' up: environment variable not found");
}

TEST(ExpandArgument, NothingToExpandGivesTheInputItselfWithoutACopy) {
    setenv("HOME", "/home/ana", 1);
    for (const std::string_view input : {"/plain/path.pdf"sv, ""sv, "~ana/x"sv, "x/~/y"sv, "caf\xc3\xa9"sv}) {
        const ExpansionResult result = expand_argument(input);
        ASSERT_TRUE(result.succeeded());
        // Equal addresses show that the result is a view of the input. A caller must therefore
        // keep the input alive for as long as it uses the text.
        EXPECT_EQ(result.text().data(), input.data()) << input;
        EXPECT_EQ(result.text().size(), input.size());
    }
    // A "$" means a new text, even when its content equals the input.
    setenv("DOLLAR", "$", 1);
    const std::string_view dollar = "$DOLLAR$$";
    const ExpansionResult copied = expand_argument(dollar);
    // "$DOLLAR" gives one "$" and "$$" the other.
    EXPECT_EQ(copied.text(), "$$");
    EXPECT_NE(copied.text().data(), dollar.data());
}

TEST(HomeDirectory, HomeVariableFirst) {
    setenv("HOME", "/home/ana", 1);
    EXPECT_EQ(home_directory(), "/home/ana");
    setenv("HOME", "/", 1);
    EXPECT_EQ(home_directory(), "/");
    expect_outcome("~/x", text("//x"));  // the home is used byte for byte
}

TEST(HomeDirectory, EmptyOrUnsetHomeFallsBackToTheUserDatabase) {
    // Taken from the running account, so the test holds on machines with and without a home in the
    // user database. Without one, "~/x" is expected to stay unexpanded.
    const std::optional<std::string> expected = database_home();
    setenv("HOME", "", 1);
    EXPECT_EQ(home_directory(), expected);
    // The temporary string lives until the end of this full expression, which is long enough for
    // the view that text() takes of it.
    expect_outcome("~/x", text(expected ? *expected + "/x" : std::string("~/x")));
    unsetenv("HOME");
    EXPECT_EQ(home_directory(), expected);
}

TEST(HomeDirectory, HomeThatIsNotUtf8FallsBackToTheUserDatabase) {
    const std::optional<std::string> expected = database_home();
    // Unlike "$BAD", which reports NotUtf8, a HOME that is not UTF-8 is passed over without an
    // error.
    setenv("HOME", "/home/\xff", 1);
    EXPECT_EQ(home_directory(), expected);
    expect_outcome("~/x", text(expected ? *expected + "/x" : std::string("~/x")));
    expect_outcome("~", text(expected ? *expected : std::string("~")));
}

}  // namespace
}  // namespace trovex
