// Which entries a fragment selects, and in what order: on a listing looked
// through, and on one whose search is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "browsing/listing.hpp"

namespace trovex::browsing {
namespace {

// "name/" is a directory.
std::shared_ptr<Listing> listing_of(const std::vector<std::string>& entries) {
    Listing::Builder builder;
    for (const std::string& entry : entries) {
        const bool directory = entry.ends_with('/');
        builder.add(directory ? entry.substr(0, entry.size() - 1) : entry, directory);
    }
    return builder.finish();
}

std::vector<std::string> selected(const Listing& listing, std::string_view fragment, std::size_t limit = 30) {
    std::vector<std::string> names;
    for (const std::uint32_t index : listing.select(fragment, limit))
        names.push_back(std::string(listing.name(index)) + (listing.is_directory(index) ? "/" : ""));
    return names;
}

// A listing of `entries` and hidden ones enough for it to want a search.
std::shared_ptr<Listing> searched_listing_of(std::vector<std::string> entries) {
    for (std::size_t k = 0; entries.size() < SEARCHED_FROM_ENTRIES; ++k)
        entries.push_back(".filler-" + std::to_string(k));
    auto listing = listing_of(entries);
    EXPECT_TRUE(listing->take_search_making());
    listing->make_search();
    return listing;
}

TEST(EntrySelection, MatchesByCanonicalCaselessMatching) {
    const std::vector<std::string> names = {
        "caf\xC3\xA9.txt",      // é composed
        "cafe\xCC\x81s.txt",    // é decomposed
        "cafe.txt",
        "Caf\xC3\xA9/",
        "Stra\xC3\x9F" "e.txt",
        "STRASSE.md",
        "strassen/",
        "\xEF\xAC\x81le.txt",   // the ligature ﬁ
        "File.md",
        "\xC4\xB0stanbul.txt",  // İ
        "istanbul.txt",
    };
    const struct {
        std::string fragment;
        std::vector<std::string> expected;
    } cases[] = {
        // Either form of é finds both; exact ones first, then directories before files.
        {"caf\xC3\xA9", {"caf\xC3\xA9.txt", "cafe\xCC\x81s.txt", "Caf\xC3\xA9/"}},
        {"cafe\xCC\x81", {"caf\xC3\xA9.txt", "cafe\xCC\x81s.txt", "Caf\xC3\xA9/"}},
        // A fragment ends only where a name's characters end.
        {"cafe", {"cafe.txt"}},
        {"caf", {"cafe.txt", "caf\xC3\xA9.txt", "cafe\xCC\x81s.txt", "Caf\xC3\xA9/"}},  // e before é
        // An upper-case letter asks for exact case, still in either form.
        {"Caf\xC3\xA9", {"Caf\xC3\xA9/"}},
        {"Cafe\xCC\x81", {"Caf\xC3\xA9/"}},
        // Full folding: ß is ss, ﬁ is fi.
        {"strasse", {"strassen/", "STRASSE.md", "Stra\xC3\x9F" "e.txt"}},
        {"stra\xC3\x9F" "e", {"strassen/", "STRASSE.md", "Stra\xC3\x9F" "e.txt"}},
        {"Stra\xC3\x9F", {"Stra\xC3\x9F" "e.txt"}},
        {"fi", {"File.md", "\xEF\xAC\x81le.txt"}},
        {"\xEF\xAC\x81", {"\xEF\xAC\x81le.txt", "File.md"}},
        // İ folds to i and a dot above.
        {"i", {"istanbul.txt"}},
        {"i\xCC\x87", {"\xC4\xB0stanbul.txt"}},
        {"nothing", {}},
    };
    const auto looked_through = listing_of(names);
    const auto searched = searched_listing_of(names);
    for (const auto& test : cases) {
        EXPECT_EQ(selected(*looked_through, test.fragment), test.expected) << test.fragment;
        EXPECT_EQ(selected(*searched, test.fragment), test.expected) << test.fragment << " (searched)";
    }
}

// What a selection is, written plainly: every entry that matches, sorted.
std::vector<std::uint32_t> by_definition(const Listing& listing, std::string_view fragment) {
    FormWriter writer;
    const std::string caseless_fragment(writer.form(fragment, true));
    const std::string exact_fragment(writer.form(fragment, false));
    const bool exact_only = has_upper_case(fragment);
    std::vector<std::tuple<bool, bool, std::string, std::string_view, std::uint32_t>> matches;
    for (std::uint32_t index = 0; index < listing.size(); ++index) {
        const std::string_view name = listing.name(index);
        const std::string caseless(writer.form(name, true));
        if (caseless.starts_with('.') && !caseless_fragment.starts_with('.')) continue;
        const bool exact = begins_with(writer.form(name, false), exact_fragment);
        if (exact || (!exact_only && begins_with(caseless, caseless_fragment)))
            matches.emplace_back(!exact, !listing.is_directory(index), caseless, name, index);
    }
    std::sort(matches.begin(), matches.end());
    std::vector<std::uint32_t> chosen;
    for (const auto& match : matches) chosen.push_back(std::get<4>(match));
    return chosen;
}

TEST(EntrySelection, BothWaysChooseAsTheDefinitionSays) {
    // Names made of pieces that fold, decompose, reorder and are not UTF-8.
    const std::vector<std::string> pieces = {
        "a", "A", "b", "e", "E", "\xC3\xA9", "e\xCC\x81", "\xC3\x89", "\xCC\x81", "\xCC\xA3", "\xC3\x9F", "ss", "S",
        "\xEF\xAC\x81", "f", "i", "\xC4\xB0", ".", "-", "0", "\xFF", "\xED\x95\x9C", "\xE1\x84\x92\xE1\x85\xA1",
        "\xCD\x85", std::string(14, 'x'), std::string(15, 'x'),
    };
    std::mt19937 random(11);
    const auto some_pieces = [&](std::size_t most) {
        std::string text;
        for (std::size_t count = random() % (most + 1); count > 0; --count) text += pieces[random() % pieces.size()];
        return text;
    };
    std::set<std::string> names;
    while (names.size() < 2 * SEARCHED_FROM_ENTRIES) {
        std::string name = some_pieces(6);
        if (name.empty()) continue;
        if (random() % 5 == 0) name.push_back('/');
        names.insert(name);
    }
    std::vector<std::string> fragments = {"", ".", "x", std::string(16, 'x'), std::string(17, 'x')};
    for (const std::string& name : names) {
        if (random() % 8 != 0) continue;
        fragments.push_back(name.substr(0, random() % (name.size() + 1)));  // also through the middle of a character
    }
    for (int k = 0; k < 300; ++k) fragments.push_back(some_pieces(3));

    const auto listing = listing_of({names.begin(), names.end()});
    std::vector<std::vector<std::uint32_t>> expected;
    for (const std::string& fragment : fragments) expected.push_back(by_definition(*listing, fragment));
    const auto check = [&](const char* way) {
        for (std::size_t k = 0; k < fragments.size(); ++k) {
            for (const std::size_t limit : {1u, 7u, 30u, 1000u}) {
                std::vector<std::uint32_t> best = expected[k];
                best.resize(std::min(best.size(), limit));
                ASSERT_EQ(listing->select(fragments[k], limit), best)
                    << way << ": " << fragments[k] << ", at most " << limit;
            }
        }
    };
    check("looked through");
    ASSERT_TRUE(listing->take_search_making());
    listing->make_search();
    check("searched");
}

}  // namespace
}  // namespace trovex::browsing
