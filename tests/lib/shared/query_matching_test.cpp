/*
 * Runs a table of prefix and query pairs through match_query and checks that a match needs the
 * query to begin with the prefix's exact bytes, and that the description is whatever follows them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "lib/shared/query_matching.hpp"

namespace trovex {
namespace {

TEST(MatchQuery, PrefixAtTheVeryStartByteForByte) {
    struct Case {
        std::string_view prefix;
        std::string_view query;
        std::optional<std::string_view> description;  // nothing: no match
    };
    // The last query holds only the first of the two bytes of é, so it is shorter than the prefix
    // and cannot match.
    const Case cases[] = {
        {":open", ":open", ""},
        {":open", ":open ~/notes.pdf", " ~/notes.pdf"},
        {":open", ":open:open", ":open"},
        {":open", ":Open x", std::nullopt},
        {":open", "x :open", std::nullopt},
        {":open", ":ope", std::nullopt},
        {":open", " :open x", std::nullopt},
        {":open", "", std::nullopt},
        {"", "", ""},
        {"", "anything at all", "anything at all"},
        {"é:", "é:x", "x"},
        {"é:", "e\xcc\x81:x", std::nullopt},  // the same letter, decomposed
        {"é:", "\xc3", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "prefix '" << test.prefix << "', query '" << test.query << "'");
        const std::optional<QueryMatch> match = match_query(test.query, test.prefix);
        ASSERT_EQ(match.has_value(), test.description.has_value());
        if (!match) continue;
        EXPECT_EQ(match->title, test.query);
        // Equal addresses, not only equal texts: the title is a view into the caller's query,
        // which must therefore outlive the match.
        EXPECT_EQ(match->title.data(), test.query.data());
        EXPECT_EQ(match->description, *test.description);
    }
}

}  // namespace
}  // namespace trovex
