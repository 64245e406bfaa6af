#include "common/visible_controls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace trovex {
namespace {

using namespace std::string_view_literals;

TEST(WithControlsVisible, EscapesWhatCouldBreakOrReorderALine) {
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"", ""},
        {"notes.txt", "notes.txt"},
        {"invoice\u202efdp.exe", R"(invoice\u{202e}fdp.exe)"},  // would read "invoiceexe.pdf"
        {"first\nsecond", R"(first\nsecond)"},
        {"a\tb\r\0"sv, R"(a\tb\r\0)"},
        {"\x1b[31mred", R"(\u{1b}[31mred)"},
        {"\x7f \u0085 \u009b", R"(\u{7f} \u{85} \u{9b})"},  // DEL and C1 controls
        {"\u061c\u200e\u200f", R"(\u{61c}\u{200e}\u{200f})"},
        {"\u202a\u202b\u202c\u202d\u202e", R"(\u{202a}\u{202b}\u{202c}\u{202d}\u{202e})"},
        {"\u2066\u2067\u2068\u2069", R"(\u{2066}\u{2067}\u{2068}\u{2069})"},
        {"\u2028\u2029", R"(\u{2028}\u{2029})"},
        // Everything else as it is: letters of any script, combining marks, the
        // joiners of emoji sequences, other format characters, the backslash.
        {"caf\u00e9 e\u0301 \u05e9\u05dc\u05d5\u05dd", "caf\u00e9 e\u0301 \u05e9\u05dc\u05d5\u05dd"},
        {"\U0001f469\u200d\U0001f4bb \u200b \u00a0", "\U0001f469\u200d\U0001f4bb \u200b \u00a0"},
        {R"(a\nb\u{202e})", R"(a\nb\u{202e})"},
        {"\xfe\xff.pdf", "\ufffd\ufffd.pdf"},
        {"\xe2\x80.txt", "\ufffd.txt"},  // a cut sequence is one replacement
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(test.text)));
        EXPECT_EQ(with_controls_visible(test.text), test.shown);
    }
}

}  // namespace
}  // namespace trovex
