// How a target is classified: a path, a file: address or another address.
#include <gtest/gtest.h>

#include "exit_status.hpp"
#include "target.hpp"

namespace trovex::opener_utility {
namespace {

// Runs classify_target over a table of typed texts, with /home/ana as the current directory, and
// checks which alternative of the returned variant comes back. The kind of a row picks the
// alternative, and its value is then compared with that alternative's path, scheme or reason. A
// separate test drops the current directory, which a relative path needs and an absolute one does
// not.
struct TargetCase {
    const char* text;
    const char* kind;      // "file", "address" or "problem"
    std::string value;     // the path, the scheme, or the reason
    int exit_status = 0;   // for a problem
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TargetCase. Failures then name the typed text.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ClassifiesTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(ClassifiesTarget, AsTheTableSays) {
    const TargetCase& c = GetParam();
    const Target target = classify_target(c.text, std::string("/home/ana"));
    if (std::string(c.kind) == "file") {
        // An ASSERT leaves the test here; std::get on the wrong alternative would throw instead.
        ASSERT_TRUE(std::holds_alternative<LocalFile>(target));
        EXPECT_EQ(std::get<LocalFile>(target).path, c.value);
    } else if (std::string(c.kind) == "address") {
        ASSERT_TRUE(std::holds_alternative<Address>(target));
        EXPECT_EQ(std::get<Address>(target).scheme, c.value);
        EXPECT_EQ(std::get<Address>(target).uri, c.text);
    } else {
        // Any other kind lands here, so a misspelt kind in the table is checked as a problem.
        ASSERT_TRUE(std::holds_alternative<TargetProblem>(target));
        EXPECT_EQ(std::get<TargetProblem>(target).reason, c.value);
        EXPECT_EQ(std::get<TargetProblem>(target).exit_status, c.exit_status);
    }
}

// Several rows differ by little: "notes:draft.txt" is an address with the scheme "notes", while a
// leading "./" makes it a file. In a file: address the escapes become bytes, so %2f turns into
// "/", and the query and fragment are dropped.
INSTANTIATE_TEST_SUITE_P(
    Targets, ClassifiesTarget,
    testing::Values(TargetCase{"/srv/a.pdf", "file", "/srv/a.pdf"},
                    TargetCase{"a.pdf", "file", "/home/ana/a.pdf"},
                    TargetCase{"./notes:draft.txt", "file", "/home/ana/./notes:draft.txt"},
                    TargetCase{"-x", "file", "/home/ana/-x"},
                    TargetCase{"1x:y", "file", "/home/ana/1x:y"},  // a scheme begins with a letter
                    TargetCase{"a b:c", "file", "/home/ana/a b:c"},
                    TargetCase{"file:///srv/Caf%C3%A9%20x%2fy.txt", "file", "/srv/Caf\xc3\xa9 x/y.txt"},
                    TargetCase{"FILE://localhost/srv/a", "file", "/srv/a"},
                    TargetCase{"file:/srv/a?query#fragment", "file", "/srv/a"},
                    TargetCase{"https://example.org", "address", "https"},
                    TargetCase{"Svn+SSH://host/repository", "address", "svn+ssh"},
                    TargetCase{"mailto:ana@example.org", "address", "mailto"},
                    TargetCase{"notes:draft.txt", "address", "notes"},
                    TargetCase{"", "problem", "the target is empty", 1},
                    TargetCase{"file://", "problem", "is not a valid file address (the path must be absolute)", 1},
                    TargetCase{"file:a", "problem", "is not a valid file address (the path must be absolute)", 1},
                    TargetCase{"file:///a%2", "problem",
                               "is not a valid file address (a % must be followed by two hexadecimal digits)", 1},
                    TargetCase{"file:///a%00b", "problem", "is not a valid file address (%00 names no file)", 1},
                    TargetCase{"file://server/a", "problem", "names a file on another machine (server)", 2}));

TEST(ClassifiesTarget, ARelativePathNeedsTheCurrentDirectory) {
    const Target target = classify_target("a.pdf", std::nullopt);
    ASSERT_TRUE(std::holds_alternative<TargetProblem>(target));
    EXPECT_EQ(std::get<TargetProblem>(target).exit_status, TARGET_MISSING);
    EXPECT_TRUE(std::holds_alternative<LocalFile>(classify_target("/a.pdf", std::nullopt)));
    // The root already ends in a slash, so joining must give "/a" and not "//a".
    EXPECT_EQ(std::get<LocalFile>(classify_target("a", std::string("/"))).path, "/a");
}

}  // namespace
}  // namespace trovex::opener_utility
