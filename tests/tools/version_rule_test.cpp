// How the loader reads version texts, and its version rule for both launcher
// generations: which library version texts each launcher loads, and the error
// kind of each refusal.
#include <gtest/gtest.h>

#include "interfaces.hpp"
#include "version_rule.hpp"

namespace launcher_sim {
namespace {

// One text and the version expected from it; an empty `version` means that the text must be
// refused.
struct ParseCase {
    const char* text;
    std::optional<Version> version;
};

// Major and minor as Rust reads a u32; the patch is the first run of digits.
TEST(VersionText, IsParsedAsTheLoaderParsesIt) {
    const ParseCase cases[] = {
        {"0.1.0", Version{0, 1, 0}},        {"0.11.3", Version{0, 11, 3}},       {"0.1", Version{0, 1, 0}},
        {"25.12.0", Version{25, 12, 0}},    {"1.2.3.4", Version{1, 2, 3}},       {"0.1.7-beta", Version{0, 1, 7}},
        {"0.1.beta", Version{0, 1, 0}},     {"0.1.rc2", Version{0, 1, 2}},       {"+25.+12.+0", Version{25, 12, 0}},
        {"007.01.00", Version{7, 1, 0}},    {"25.12.4294967295", Version{25, 12, 4294967295}},
        {"25.12.4294967296", std::nullopt}, {"4294967296.0", std::nullopt},      {"0.4294967296", std::nullopt},
        {"0", std::nullopt},                {"0.x", std::nullopt},               {" 0.1", std::nullopt},
        {"", std::nullopt},                 {"+.1.0", std::nullopt},             {"++0.1.0", std::nullopt},
        {"-0.1.0", std::nullopt},           {"0.-1.0", std::nullopt},
    };
    for (const ParseCase& item : cases) {
        const std::optional<Version> parsed = parse_version_text(item.text);
        // Must be an ASSERT: it ends the test on a disagreement, so the lines below never read an
        // empty `item.version`.
        ASSERT_EQ(parsed.has_value(), item.version.has_value()) << item.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->major, item.version->major) << item.text;
        EXPECT_EQ(parsed->minor, item.version->minor) << item.text;
        EXPECT_EQ(parsed->patch, item.version->patch) << item.text;
    }
}

struct VersionCase {
    const char* library;
    const char* refusal;  // the error kind, or null when the library loads
};

// Checks each library text against one launcher version. It returns void because ASSERT_TRUE needs
// that, and a failed ASSERT_TRUE leaves only this function: the rest of the list is skipped.
void expect_rule(std::string_view launcher, std::initializer_list<VersionCase> cases) {
    for (const VersionCase& item : cases) {
        const std::optional<LoadError> error = check_version_text(item.library, launcher);
        if (item.refusal == nullptr) {
            // The message after the comparison is built only when it fails, that is when `error`
            // holds a value, so reading `error->detail` is valid there.
            EXPECT_EQ(error, std::nullopt) << item.library << " under " << launcher << ": " << error->detail;
        } else {
            ASSERT_TRUE(error.has_value()) << item.library << " under " << launcher;
            EXPECT_EQ(error->kind, item.refusal) << item.library << " under " << launcher;
        }
    }
}

// With a major of 0, a library's minor may be larger but not smaller.
TEST(VersionRule, TheInterface01LauncherComparesMajorsAndMinors) {
    // "0.1.0" loads and "0.0.9" does not, which puts the lower edge at minor 1. Texts that cannot
    // be parsed get an error kind of their own, apart from a mismatch.
    expect_rule(interface_0_1().host_version,
                {{"0.1.0", nullptr}, {"0.1.9", nullptr}, {"0.7.0", nullptr}, {"0.1", nullptr},
                 {"+0.+1.0", nullptr}, {"0.0.9", "IncompatibleVersionNumber"}, {"1.1.0", "IncompatibleVersionNumber"},
                 {"25.12.0", "IncompatibleVersionNumber"}, {"0.x", "ParseVersionError"},
                 {"0", "ParseVersionError"}});
}

// With a major of 25, only the majors count, in both directions.
TEST(VersionRule, TheInterface25LauncherComparesMajorsOnly) {
    // "25.12.4294967296" is refused although the patch plays no part in the comparison, since the
    // whole text has to parse first.
    expect_rule(interface_25().host_version,
                {{"25.12.0", nullptr}, {"25.9.3", nullptr}, {"25.9.0", nullptr}, {"25.8.0", nullptr},
                 {"25.0.0", nullptr}, {"25.13.0", nullptr}, {"25.99.9", nullptr}, {"25.12", nullptr},
                 {"26.0.0", "IncompatibleVersionNumber"}, {"24.12.0", "IncompatibleVersionNumber"},
                 {"1.0.0", "IncompatibleVersionNumber"}, {"0.1.0", "IncompatibleVersionNumber"},
                 {"+25.12.0", nullptr}, {"25.x.0", "ParseVersionError"}, {"25", "ParseVersionError"},
                 {"25.12.4294967296", "ParseVersionError"}});
}

// In the message `user` is the launcher's version, the second argument, and `library` the first;
// swapping them would fail here.
TEST(VersionRule, ARefusalReadsAsTheLoadersMessage) {
    const std::optional<LoadError> error = check_version_text("0.1.0", "25.12.0");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->detail, "'anyrun_plugin' library version mismatch: user:25.12.0 library:0.1.0");
}

// Compares addresses, so each interface function must return the same object on every call. "0.x"
// has no readable minor and still selects the older interface, whereas the empty text selects the
// newer one.
TEST(VersionRule, TheGenerationIsChosenByTheLibrarysMajor) {
    EXPECT_EQ(&interface_for_version_text("0.1.0"), &interface_0_1());
    EXPECT_EQ(&interface_for_version_text("0.x"), &interface_0_1());
    EXPECT_EQ(&interface_for_version_text("+0.1.0"), &interface_0_1());
    EXPECT_EQ(&interface_for_version_text("25.12.0"), &interface_25());
    EXPECT_EQ(&interface_for_version_text("26.0.0"), &interface_25());
    EXPECT_EQ(&interface_for_version_text(""), &interface_25());
}

}  // namespace
}  // namespace launcher_sim
