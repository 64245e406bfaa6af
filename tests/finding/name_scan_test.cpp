// The pass over the names: which names it lets through, numbered right across
// blocks of sixteen bytes, the counts of many blocks and the bytes at the end,
// anywhere in a name or only at its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finding/name_scan.hpp"

namespace trovex::finding {
namespace {

// The last name gets its '\0' too, so {"abc", "k"} becomes "abc\0k\0". A name's number is the
// count of terminators before it.
std::string names_of(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined.append(name).push_back('\0');
    return joined;
}

// Drains the scan and returns the numbers in the order it yields them. The comparison is with a
// whole vector, so a name given twice or out of order fails a case just as a missing one does.
std::vector<std::uint32_t> let_through(const std::string& names, std::string_view needle, bool caseless,
                                       bool name_starts = false, bool outside_ascii = false) {
    // The constructor takes outside_ascii as its fourth argument, while this helper takes
    // name_starts before it. The restriction to name starts is set before the first call of
    // next().
    NameScan scan(names, needle, caseless, outside_ascii);
    if (name_starts) scan.only_name_starts();
    std::vector<std::uint32_t> numbers;
    while (const auto candidate = scan.next()) {
        // The position is an offset into the joined text and has to fall on a byte of a name, not
        // on the terminator between two.
        EXPECT_NE(names[candidate->inside], '\0');
        numbers.push_back(candidate->number);
    }
    return numbers;
}

TEST(NameScan, LetsThroughTheNamesThatMayHoldTheNeedle) {
    // Ten bytes a name with its terminator, so 40,000 bytes pass before the one match, which must
    // still be number 4000.
    std::vector<std::string> many(4000, "photo.png");
    many.push_back("Invoice.pdf");
    std::vector<std::string> inside_many(4000, "xinvoice");
    // The insertion moves the later names up by one: 4000 names and this one make 4001, so the
    // "invoice" appended next is number 4001. "xinvoice" holds the needle, but not at its start.
    inside_many.insert(inside_many.begin() + 1234, "INVOICE");
    inside_many.push_back("invoice");
    const std::vector<std::string> straddling = {"0123456789abcd", "xin", "voice", "0123456789abcdin", "k"};
    const struct {
        const char* name;
        std::vector<std::string> names;
        std::string needle;
        bool caseless;
        std::vector<std::uint32_t> through;
        // Both flags come last and default to false, so a row names them only where it needs them.
        bool name_starts = false;
        bool outside_ascii = false;
    } cases[] = {
        {"without_case", {"notes", "NOTES.txt", "other", "a-Notes"}, "no", true, {0, 1, 3}},
        {"exact", {"notes", "NOTES.txt", "other", "a-Notes"}, "No", false, {3}},
        {"only_the_first_byte_of_a_one_byte_needle", {"abc", "xyz", "zz"}, "z", true, {1, 2}},
        {"not_outside_ascii_for_a_needle", {"abc", "caf\xc3\xa9", "\xff", "zz\xc3\xa9"}, "zz", true, {3}},
        {"only_outside_ascii_for_an_empty_needle", {"abc", "\xe6\x9d\xb1", "d"}, "", true, {1}},
        {"a_needle_across_two_blocks", straddling, "in", true, {1, 3}},
        {"a_needle_in_the_last_bytes", {"0123456789", "abcdefgh", "xyzzy", "in"}, "in", true, {3}},
        {"a_letter_and_its_other_case_only", {"@", "`", "[", "{"}, "`", true, {1}},
        {"after_many_blocks", many, "inv", true, {4000}},
        // "v" is the rarest byte of "invoice", two after its first.
        {"a_rarer_byte_later_in_the_needle", {"invoice.pdf", "index", "xINVOICE", "0123456789abcdefinvoice"},
         "invoice", true, {0, 2, 3}},
        {"a_rarer_byte_in_exact_case", {"invoice.pdf", "Invoice", "xInvoice"}, "Invoice", false, {1, 2}},
        {"name_starts", {"in", "xin", "0123456789abcdefgin", "Index", "0123456789abcdefghijklmnopqrstu", "inbox", "k"},
         "in", true, {0, 3, 5}, true},
        {"name_starts_after_many_blocks", inside_many, "invoice", true, {1234, 4001}, true},
        {"name_starts_from_the_second", {"xin", "in"}, "in", true, {1}, true},
        {"name_starts_outside_ascii_unchanged", {"a", "\xc3\xa9", "b\xc3\xa9"}, "", true, {1, 2}, true},
        {"name_starts_and_outside_ascii", {"xin", "in", "x\xc3\xa9", "ab", "xin\xc3\xa9"}, "in", true, {1, 2, 4}, true,
         true},
        {"outside_ascii_as_well", {"abc", "caf\xc3\xa9", "\xff", "zz", "0123456789abcdefgh\xc3\xa9"}, "zz", true,
         {1, 2, 3, 4}, false, true},
    };
    for (const auto& test : cases)
        EXPECT_EQ(let_through(names_of(test.names), test.needle, test.caseless, test.name_starts, test.outside_ascii),
                  test.through)
            << test.name;
}

}  // namespace
}  // namespace trovex::finding
