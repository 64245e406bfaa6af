// The loader's version rule for both launcher generations: which library
// version texts each launcher loads, and the error kind of each refusal.
#include <gtest/gtest.h>

#include "interfaces.hpp"
#include "version_rule.hpp"

namespace launcher_sim {
namespace {

struct VersionCase {
    const char* library;
    const char* refusal;  // the error kind, or null when the library loads
};

void expect_rule(std::string_view launcher, std::initializer_list<VersionCase> cases) {
    for (const VersionCase& item : cases) {
        const std::optional<LoadError> error = check_version_text(item.library, launcher);
        if (item.refusal == nullptr) {
            EXPECT_EQ(error, std::nullopt) << item.library << " under " << launcher << ": " << error->detail;
        } else {
            ASSERT_TRUE(error.has_value()) << item.library << " under " << launcher;
            EXPECT_EQ(error->kind, item.refusal) << item.library << " under " << launcher;
        }
    }
}

// With a major of 0, a library's minor may be larger but not smaller.
TEST(VersionRule, TheInterface01LauncherComparesMajorsAndMinors) {
    expect_rule(interface_0_1().host_version,
                {{"0.1.0", nullptr}, {"0.1.9", nullptr}, {"0.7.0", nullptr}, {"0.1", nullptr},
                 {"0.0.9", "IncompatibleVersionNumber"}, {"1.1.0", "IncompatibleVersionNumber"},
                 {"25.12.0", "IncompatibleVersionNumber"}, {"0.x", "ParseVersionError"},
                 {"0", "ParseVersionError"}});
}

// With a major of 25, only the majors count, in both directions.
TEST(VersionRule, TheInterface25LauncherComparesMajorsOnly) {
    expect_rule(interface_25().host_version,
                {{"25.12.0", nullptr}, {"25.9.3", nullptr}, {"25.9.0", nullptr}, {"25.8.0", nullptr},
                 {"25.0.0", nullptr}, {"25.13.0", nullptr}, {"25.99.9", nullptr}, {"25.12", nullptr},
                 {"26.0.0", "IncompatibleVersionNumber"}, {"24.12.0", "IncompatibleVersionNumber"},
                 {"1.0.0", "IncompatibleVersionNumber"}, {"0.1.0", "IncompatibleVersionNumber"},
                 {"25.x.0", "ParseVersionError"}, {"25", "ParseVersionError"}});
}

TEST(VersionRule, ARefusalReadsAsTheLoadersMessage) {
    const std::optional<LoadError> error = check_version_text("0.1.0", "25.12.0");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->detail, "'anyrun_plugin' library version mismatch: user:25.12.0 library:0.1.0");
}

TEST(VersionRule, TheGenerationIsChosenByTheLibrarysMajor) {
    EXPECT_EQ(&interface_for_version_text("0.1.0"), &interface_0_1());
    EXPECT_EQ(&interface_for_version_text("0.x"), &interface_0_1());
    EXPECT_EQ(&interface_for_version_text("25.12.0"), &interface_25());
    EXPECT_EQ(&interface_for_version_text("26.0.0"), &interface_25());
    EXPECT_EQ(&interface_for_version_text(""), &interface_25());
}

}  // namespace
}  // namespace launcher_sim
