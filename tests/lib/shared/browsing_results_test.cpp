#include "lib/shared/browsing_results.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "boundary/strings.hpp"
#include "browsing/offered_entries.hpp"

namespace trovex::lib {
namespace {

using namespace boundary;
using browsing::BrowsedEntry;

struct ShownResult {
    std::string title;
    std::string description;
    std::optional<std::string> icon;
    std::optional<std::uint64_t> id;
};

// The results as texts; the vector is released whole, as the launcher of
// interface 25 drops it.
std::vector<ShownResult> shown(FfiVector results) {
    std::vector<ShownResult> texts;
    for (std::uint64_t index = 0; index < results.length; ++index) {
        const MatchItem& item = static_cast<const MatchItem*>(results.buffer)[index];
        ShownResult result{std::string(view_of(item.title)), std::string(view_of(item.description.value)), {}, {}};
        if (item.icon.present()) result.icon = std::string(view_of(item.icon.value));
        if (item.id.present()) result.id = item.id.value;
        texts.push_back(std::move(result));
    }
    results.operations->release(&results);
    return texts;
}

// The entry `name` of /home/ana as the browser gives it.
BrowsedEntry entry_named(const std::string& name) {
    return {name, "~/" + name, "text-x-generic", "/home/ana/" + name};
}

// The bytes of `text` as the launcher's provider sends it: a quote or a
// backslash goes as two.
std::size_t size_as_sent(const std::string& text) {
    return text.size() + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char character) {
               return character == '"' || character == '\\';
           }));
}

std::size_t size_as_sent(const ShownResult& result) {
    return size_as_sent(result.title) + size_as_sent(result.description) + size_as_sent(result.icon.value_or(""));
}

TEST(BrowsingResults, TheFirstResultLeadsTheEntriesEachWithItsIconAndNumber) {
    const auto results = shown(results_with_entries(":open ~/n", " ~/n", {entry_named("notes.txt"), entry_named("n/")}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].title, ":open ~/n");
    EXPECT_EQ(results[0].description, " ~/n");
    EXPECT_FALSE(results[0].icon);
    EXPECT_FALSE(results[0].id);
    EXPECT_EQ(results[1].title, "notes.txt");
    EXPECT_EQ(results[1].description, "~/notes.txt");
    EXPECT_EQ(results[1].icon, "text-x-generic");
    ASSERT_TRUE(results[1].id && results[2].id);
    EXPECT_EQ(*results[2].id, *results[1].id + 1);
}

// An answer the launcher's provider cannot write at once costs the launcher its
// connection: past ANSWER_TEXT_LIMIT, entries are left out from the first that
// does not fit, as entries past the browse limit are.
TEST(BrowsingResults, AnAnswersTextStaysWithinItsLimit) {
    for (const char filler : {'x', '"', '\\'}) {
        SCOPED_TRACE(filler);
        std::vector<BrowsedEntry> entries;
        for (int k = 0; k < 1000; ++k) entries.push_back(entry_named(std::to_string(k) + std::string(240, filler)));
        const auto results = shown(results_with_entries(":open ~/", " ~/", entries));
        ASSERT_GT(results.size(), 1u);
        ASSERT_LT(results.size(), entries.size());
        std::size_t size = 0;
        for (std::size_t k = 0; k < results.size(); ++k) {
            size += size_as_sent(results[k]);
            if (k > 0) {
                EXPECT_EQ(results[k].title, entries[k - 1].title);
            }
        }
        EXPECT_LE(size, ANSWER_TEXT_LIMIT);
        const ShownResult next{entries[results.size() - 1].title, entries[results.size() - 1].description,
                               entries[results.size() - 1].icon, {}};
        EXPECT_GT(size + size_as_sent(next), ANSWER_TEXT_LIMIT);  // none left out that would have fitted
    }
}

TEST(BrowsingResults, TheFirstResultStaysWhateverItsSize) {
    const std::string typed = ":open ~/" + std::string(ANSWER_TEXT_LIMIT, 'a');
    const auto results = shown(results_with_entries(typed, typed.substr(5), {entry_named("a")}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, typed);
}

// A name shows its control and bidirectional formatting characters escaped,
// and its number still finds its exact bytes.
TEST(BrowsingResults, ANameCannotPassForAnother) {
    const struct {
        std::string name;
        std::string title;
    } cases[] = {
        {"invoice\u202efdp.exe", "invoice\\u{202e}fdp.exe"},
        {"first\nsecond.txt", "first\\nsecond.txt"},
        {"\u2067\x1b[31m\u0085.txt", "\\u{2067}\\u{1b}[31m\\u{85}.txt"},
        {"caf\u00e9 \u05e9\u05dc\u05d5\u05dd.txt", "caf\u00e9 \u05e9\u05dc\u05d5\u05dd.txt"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.title);
        const auto results = shown(results_with_entries(":open ~/", " ~/", {entry_named(test.name)}));
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[1].title, test.title);
        EXPECT_EQ(results[1].description, "~/" + test.title);
        ASSERT_TRUE(results[1].id);
        EXPECT_EQ(browsing::offered_entries().path_for(*results[1].id, test.title), "/home/ana/" + test.name);
        if (test.name != test.title) {
            EXPECT_FALSE(browsing::offered_entries().path_for(*results[1].id, test.name));  // not what was shown
        }
    }
}

}  // namespace
}  // namespace trovex::lib
