// When a thumbnail's text still describes its file: the URI, the modification
// time in either of the forms thumbnailers write, and the size where given.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "thumbnails/thumbnail_validity.hpp"

namespace trovex::thumbnails {
namespace {

// Each refused row departs from a valid text in exactly one field, so a failure points at the rule
// that broke.
TEST(ThumbnailValidity, AsksForTheFilesUriItsWholeSecondsAndItsSize) {
    constexpr char URI[] = "file:///home/ana/a%20b.png";
    const FileFacts file{1700000000, 42};
    // A nullopt field stands for a text that is absent, which differs from an empty one: a missing
    // size is accepted, a missing or empty time is refused. The fraction is cut off rather than
    // rounded, so 1699999999.999999 stays in second 1699999999 and does not match 1700000000. URIs
    // are compared as written, so a plain space does not match %20. The time past 64 bits is 2^64,
    // which would wrap to 0 if overflow went unnoticed.
    const struct {
        const char* what;
        std::optional<std::string_view> uri, mtime, size;
        bool valid;
    } cases[] = {
        {"an integer time", URI, "1700000000", std::nullopt, true},
        {"a fraction, as tumbler writes it", URI, "1700000000.250000", std::nullopt, true},
        {"a fraction near the next second", URI, "1700000000.999999", std::nullopt, true},
        {"the right size", URI, "1700000000", "42", true},
        {"another second", URI, "1700000001", std::nullopt, false},
        {"the second before", URI, "1699999999.999999", std::nullopt, false},
        {"another size", URI, "1700000000", "43", false},
        {"a size that is no number", URI, "1700000000", "42 bytes", false},
        {"another file's URI", "file:///home/ana/a b.png", "1700000000", std::nullopt, false},
        {"no URI", std::nullopt, "1700000000", std::nullopt, false},
        {"no time", URI, std::nullopt, std::nullopt, false},
        {"an empty time", URI, "", std::nullopt, false},
        {"a point without a fraction", URI, "1700000000.", std::nullopt, false},
        {"a time with a sign", URI, "+1700000000", std::nullopt, false},
        {"a time with a space", URI, " 1700000000", std::nullopt, false},
        {"a time in words", URI, "yesterday", std::nullopt, false},
        {"a time past 64 bits", URI, "18446744073709551616", std::nullopt, false},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's name is printed with it.
    for (const auto& test : cases) {
        const PngText text{test.uri, test.mtime, test.size};
        EXPECT_EQ(describes(text, URI, file), test.valid) << test.what;
    }
}

}  // namespace
}  // namespace trovex::thumbnails
