// Which texts the configuration reader accepts, with the Config they give, and
// where it gives up on the others.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/config.hpp"

namespace trovex {
namespace {

using namespace std::string_literals;

// One text with the two values that differ between cases. The other fields of the Config are
// expected at their defaults.
struct AcceptedText {
    std::string text;
    std::string prefix;
    std::optional<std::string> log;
};

// GoogleTest finds this by the argument's type, so it must stay in the struct's namespace. Without
// it, a failing case would be shown as the raw bytes of the struct.
void PrintTo(const AcceptedText& accepted, std::ostream* out) { *out << ::testing::PrintToString(accepted.text); }

// It has no state of its own; it ties the TEST_P below to the lists of cases, which name it.
class AcceptedTexts : public ::testing::TestWithParam<AcceptedText> {};

TEST_P(AcceptedTexts, GiveTheirConfig) {
    const std::variant<Config, Malformed> result = parse_config(GetParam().text);
    const auto* malformed = std::get_if<Malformed>(&result);
    // The message is built only when the assertion fails, which is just when the pointer is not
    // null, so the dereference cannot meet a null pointer.
    ASSERT_EQ(malformed, nullptr) << malformed->text();
    // The comparison is of whole Configs, so a field that strays from its default fails the case
    // as well.
    EXPECT_EQ(std::get<Config>(result), (Config{GetParam().prefix, GetParam().log}));
}

const std::string IMPLICIT_SOME = "#![enable(implicit_some)]\n";

// With implicit_some on, a bare string, Some with a space and Some with parentheses give the same
// log, and None still means no log. Some("") gives an empty text, which is not the same as no log.
// Field names are matched by case, so "Prefix" is an unknown field and is skipped. The "r#" form
// names the same field as the plain one, and it alone admits "-", "." and "+" in a name.
INSTANTIATE_TEST_SUITE_P(
    ExamplesAndRecord, AcceptedTexts,
    ::testing::Values(
        AcceptedText{R"((prefix: ":o"))", ":o", std::nullopt},
        AcceptedText{R"(Config(prefix: ":open", log: Some("logs/plugin.txt"),))", ":open", "logs/plugin.txt"},
        AcceptedText{R"(#![enable(implicit_some)] Config(log: "/tmp/plugin.log", prefix: r":open"))", ":open",
                     "/tmp/plugin.log"},
        AcceptedText{R"((prefix: ":o", colours: [1, 0x2f, {"a": (x: 1.5)}], mode: Fast))", ":o", std::nullopt},
        AcceptedText{R"((prefix: ""))", "", std::nullopt},
        AcceptedText{
            R"((prefix: ":o", theme: Dark, sizes: [1, 2.5, -3, 0x1F], extra: {"k": Some((a: 'x', b: None))},))", ":o",
            std::nullopt},
        AcceptedText{"(prefix: \":o\") // the end, without a line feed", ":o", std::nullopt},
        AcceptedText{IMPLICIT_SOME + R"((prefix: ":o", log: "plugin.log"))", ":o", "plugin.log"},
        AcceptedText{IMPLICIT_SOME + R"((prefix: ":o", log: Some "plugin.log"))", ":o", "plugin.log"},
        AcceptedText{IMPLICIT_SOME + R"((prefix: ":o", log: Some("plugin.log")))", ":o", "plugin.log"},
        AcceptedText{IMPLICIT_SOME + R"((prefix: ":o", log: None))", ":o", std::nullopt},
        AcceptedText{R"(Config (prefix: ":o"))", ":o", std::nullopt},
        AcceptedText{"Config\n/* name, then a gap */ (prefix: \":o\")", ":o", std::nullopt},
        AcceptedText{R"(r#Config(prefix: ":o"))", ":o", std::nullopt},
        AcceptedText{R"((r#prefix: ":o", r#log: None))", ":o", std::nullopt},
        AcceptedText{R"((log: Some(":x",), prefix: ":o"))", ":o", ":x"},
        AcceptedText{R"((prefix: ":o", log: Some( "" ) ))", ":o", ""},
        AcceptedText{R"((prefix:":o",log:None))", ":o", std::nullopt},
        AcceptedText{R"((Prefix: 1, prefix: ":o"))", ":o", std::nullopt},
        AcceptedText{R"((a: 1, a: 2, prefix: ":o", a: 3))", ":o", std::nullopt},
        AcceptedText{R"((r#pre-fix: 1, r#log.file: 2, r#+: 3, prefix: ":o"))", ":o", std::nullopt},
        AcceptedText{"(\r\n    prefix: \":o\",\r\n    log: None,\r\n)\r\n", ":o", std::nullopt},
        AcceptedText{"\t(prefix: \":o\")\n\n", ":o", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    GapsAndAttributes, AcceptedTexts,
    ::testing::Values(
        AcceptedText{R"(/* a /* nested */ comment */ (prefix: ":o"))", ":o", std::nullopt},
        AcceptedText{"/**/(/***/prefix/*/ */:/* **/\":o\"/**//**/)", ":o", std::nullopt},
        AcceptedText{"// first\n// second\n(prefix: \":o\") // last\n", ":o", std::nullopt},
        AcceptedText{R"((prefix: "// no comment /* here */"))", "// no comment /* here */", std::nullopt},
        AcceptedText{R"(# ! [ enable ( implicit_some , ) ] (prefix: ":o", log: "x"))", ":o", "x"},
        AcceptedText{"#!/* c */[enable(r#implicit_some)]\n(prefix: \":o\", log: r\"x\")", ":o", "x"},
        AcceptedText{
            R"(#![enable(unwrap_newtypes)] #![enable(unwrap_variant_newtypes, implicit_some)] (prefix: ":o", log: "x"))",
            ":o", "x"},
        AcceptedText{R"(#![enable(unwrap_newtypes, unwrap_variant_newtypes)] (prefix: ":o", log: Some("x")))", ":o",
                     "x"}));

// An escape names a code point, not a byte: "\xe9" is U+00E9 and becomes the two bytes C3 A9, and
// "\xFF" becomes C3 BF. The case with NULs needs the "s" suffix, or the expected text would stop
// at the first one. Line ends inside a string are kept, carriage return included. A raw string
// closes at a quote followed by as many "#" as opened it, so in r##"a"#b"## the second quote is
// content.
INSTANTIATE_TEST_SUITE_P(
    Strings, AcceptedTexts,
    ::testing::Values(AcceptedText{R"((prefix: "é"))", "\xC3\xA9", std::nullopt},
                      AcceptedText{R"((prefix: "\u{e9}"))", "\xC3\xA9", std::nullopt},
                      AcceptedText{R"((prefix: "\xe9"))", "\xC3\xA9", std::nullopt},
                      AcceptedText{R"((prefix: "\xFF\x7f\x41"))", "\xC3\xBF\x7F\x41", std::nullopt},
                      AcceptedText{R"((prefix: "\u{1F600}\u{10FFFF}\u{000041}"))",
                                   "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\x41", std::nullopt},
                      AcceptedText{R"((prefix: "\"\\\'\n\r\t\0|\x00|\u{0}"))", "\"\\'\n\r\t\0|\0|\0"s, std::nullopt},
                      AcceptedText{"(prefix: \"two\r\nlines\ttab\")", "two\r\nlines\ttab", std::nullopt},
                      AcceptedText{R"((prefix: r""))", "", std::nullopt},
                      AcceptedText{R"((prefix: r"C:\path\n"))", R"(C:\path\n)", std::nullopt},
                      AcceptedText{R"((prefix: r#"say "hi""#))", R"(say "hi")", std::nullopt},
                      AcceptedText{R"((prefix: r##"a"#b"##))", R"(a"#b)", std::nullopt},
                      AcceptedText{R"((prefix: r#"""#))", R"(")", std::nullopt},
                      AcceptedText{"(prefix: r\"line\nbreak\")", "line\nbreak", std::nullopt}));

// Values of unknown fields are thrown away but must still be well formed. Keywords are compared as
// whole words, so "truex", "Nonesuch" and "Something" are ordinary names. An integer without a
// sign may reach 2^64 - 1, while one with a sign must fit a signed 64-bit integer:
// +0x7FFFFFFFFFFFFFFF and -0x8000000000000000 are the two ends.
INSTANTIATE_TEST_SUITE_P(
    SkippedValues, AcceptedTexts,
    ::testing::Values(
        AcceptedText{R"((prefix: ":o", a: true, b: false, c: (), d: None, e: Some(1), f: Some(Some(None),)))", ":o",
                     std::nullopt},
        AcceptedText{R"((prefix: ":o", a: inf, b: -inf, c: NaN, d: +inf, e: -NaN, f: +NaN))", ":o", std::nullopt},
        AcceptedText{
            R"((prefix: ":o", a: Red, b: r#Blue, c: truex, d: NaNa, e: infinity, f: Nonesuch, g: Something, h: nan))",
            ":o", std::nullopt},
        AcceptedText{
            R"((prefix: ":o", a: Point(x: 1, y: -2), b: Pair(1, 2,), c: Empty(), d: Empty ( ), e: Named  (a: 1)))",
            ":o", std::nullopt},
        AcceptedText{R"((prefix: ":o", a: (1, "two", '3'), b: ( ), c: (r#x-y: 1, z: 2,), d: (a: (a: (a: 1)))))", ":o",
                     std::nullopt},
        AcceptedText{
            R"((prefix: ":o", a: [], b: [1,], c: [[], [[]]], d: {}, e: {1: 2, "a": [3],}, f: {(1, 2): {[]: ()}}))",
            ":o", std::nullopt},
        AcceptedText{
            R"((prefix: ":o", a: 0, b: 007, c: 1_000, d: 1__, e: 0xFF_FF, f: 0o7_7, g: 0b1010_1010, h: 0xaBcD))", ":o",
            std::nullopt},
        AcceptedText{
            R"((prefix: ":o", a: 18446744073709551615, b: 0xFFFFFFFFFFFFFFFF, c: -9223372036854775808, d: -0x8000000000000000, e: +0x7FFFFFFFFFFFFFFF))",
            ":o", std::nullopt},
        // Decimal integers too large for 64 bits are read as floating-point numbers.
        AcceptedText{
            R"((prefix: ":o", a: 18446744073709551616, b: -9223372036854775809, c: +9223372036854775808, d: 99999999999999999999999999999))",
            ":o", std::nullopt},
        AcceptedText{R"((prefix: ":o", a: 1.5, b: .5, c: 2., d: 1e-3, e: 1E+3, f: -0.0, g: 1.e5, h: +.5e1, i: 0.5))",
                     ":o", std::nullopt},
        AcceptedText{R"((prefix: ":o", a: 'x', b: 'é', c: '\'', d: '\u{1F600}', e: '\x41', f: '"', g: '\\', h: ' '))",
                     ":o", std::nullopt},
        AcceptedText{R"((prefix: ":o", a: "\"\\\'\n\r\t\0\xff\u{10FFFF}", b: r#"x"y"#, c: r"", d: "multi
line"))",
                     ":o", std::nullopt},
        AcceptedText{IMPLICIT_SOME + R"((prefix: ":o", a: Some 1, b: Some Some [1], c: Some(2)))", ":o", std::nullopt},
        AcceptedText{R"((prefix: ":o", a: [ 1 , /* c */ 2 // d
        , ] , b : { 1 : 2 } , ))",
                     ":o", std::nullopt}));

// A failing text and the place reported for it. Line and column count from 1, and a text that ends
// too early is reported one column past its last character: "Config" gives 1:7.
struct RejectedText {
    std::string text;
    std::size_t line;
    std::size_t column;
};

void PrintTo(const RejectedText& rejected, std::ostream* out) { *out << ::testing::PrintToString(rejected.text); }

class RejectedTexts : public ::testing::TestWithParam<RejectedText> {};

// The exact place is compared, but of the wording only that there is some; MalformedText below
// checks whole messages.
TEST_P(RejectedTexts, FailWhereTheReaderGaveUp) {
    const std::variant<Config, Malformed> result = parse_config(GetParam().text);
    const auto* malformed = std::get_if<Malformed>(&result);
    // This has to stop the test, because the lines after it read through the pointer.
    ASSERT_NE(malformed, nullptr);
    EXPECT_EQ(malformed->line, GetParam().line) << malformed->text();
    EXPECT_EQ(malformed->column, GetParam().column) << malformed->text();
    EXPECT_FALSE(malformed->description.empty());
}

// A tab counts as one column, so two spaces, a line feed and a tab end at 2:2. In the log-only
// record the closing parenthesis is character 25, and only there is it certain that no prefix will
// follow. The repeated "prefix" fills columns 16 to 21, hence 22. The repeated "log" is refused
// before its value is read, so "bad value" plays no part in the result.
INSTANTIATE_TEST_SUITE_P(
    RecordAndFields, RejectedTexts,
    ::testing::Values(RejectedText{"", 1, 1}, RejectedText{"  \n\t", 2, 2},
                      RejectedText{"/* only */ // comments\n", 2, 1},
                      RejectedText{"\xEF\xBB\xBF(prefix: \":o\")", 1, 1},
                      // A missing prefix is reported at the closing parenthesis.
                      RejectedText{R"((log: Some("plugin.log")))", 1, 25}, RejectedText{R"((Prefix: ":o"))", 1, 14},
                      RejectedText{"(\n)", 2, 1},
                      // A field given twice is reported just after its second name, whatever the value.
                      RejectedText{R"((prefix: ":o", prefix: ":p"))", 1, 22},
                      RejectedText{R"((log: None, prefix: ":o", log: bad value))", 1, 30},
                      RejectedText{"(prefix: \":o\",\n r#prefix: 1)", 2, 10},
                      RejectedText{R"((prefix: ":o") (prefix: ":p"))", 1, 16},
                      RejectedText{R"((prefix: ":o"),)", 1, 15}));

// A plain name ends at the first character it cannot hold, so "Config.x" is read as "Config" and
// fails at the dot in column 7. A raw name takes the dash in, so "r#Config-x" is compared whole
// and fails at column 1. Implicit Some does not loosen the type: a number or a None inside Some is
// still no string for the log. The form feed in the last case is not a gap character.
INSTANTIATE_TEST_SUITE_P(
    NamesAndValuesOfTheRecord, RejectedTexts,
    ::testing::Values(RejectedText{R"(config(prefix: ":o"))", 1, 1}, RejectedText{R"(Settings(prefix: ":o"))", 1, 1},
                      RejectedText{R"(1(prefix: ":o"))", 1, 1}, RejectedText{R"(r#Config-x(prefix: ":o"))", 1, 1},
                      RejectedText{R"(Config.x(prefix: ":o"))", 1, 7}, RejectedText{"Config", 1, 7},
                      RejectedText{R"((prefix: :open))", 1, 10}, RejectedText{R"((prefix: 1))", 1, 10},
                      RejectedText{R"((prefix: Some(":o")))", 1, 10}, RejectedText{R"((prefix: red))", 1, 10},
                      RejectedText{R"((prefix: ":o", log: "plugin.log"))", 1, 21},
                      RejectedText{R"((prefix: ":o", log: Some "x"))", 1, 26},
                      RejectedText{R"((prefix: ":o", log: x))", 1, 21},
                      RejectedText{R"((prefix: ":o", log: Some(1)))", 1, 26},
                      RejectedText{R"((prefix: ":o", log: Some("x" "y")))", 1, 30},
                      RejectedText{R"(#![enable(implicit_some)](prefix: ":o", log: Some(None)))", 1, 51},
                      RejectedText{R"(#![enable(implicit_some)](prefix: ":o", log: 1))", 1, 46},
                      RejectedText{R"((, prefix: ":o"))", 1, 2}, RejectedText{R"((prefix: ":o",, a: 1))", 1, 15},
                      RejectedText{R"((prefix: ":o" a: 1))", 1, 15}, RejectedText{R"((prefix ":o"))", 1, 9},
                      RejectedText{R"((prefix: ":o")", 1, 14}, RejectedText{R"((pre-fix: 1, prefix: ":o"))", 1, 5},
                      RejectedText{R"((log.file: 1, prefix: ":o"))", 1, 5},
                      RejectedText{R"((1a: 1, prefix: ":o"))", 1, 2}, RejectedText{R"((prefix: ":o", é: 1))", 1, 16},
                      RejectedText{"(prefix: \":o\"\f)", 1, 14}));

// The first text is 27 characters long and its outer comment stays open, since the only closing
// mark belongs to the inner one; the failure is at column 28. In "# settings" the gap after "#" is
// allowed, so it is the "s" in column 3 that fails where "!" must stand. Extension names are
// matched by case, a list of them cannot be empty, and an attribute after the record is refused.
INSTANTIATE_TEST_SUITE_P(
    GapsAndAttributes, RejectedTexts,
    ::testing::Values(RejectedText{R"(/* a /* b */ (prefix: ":o"))", 1, 28},
                      RejectedText{"# settings\n(prefix: \":o\")", 1, 3}, RejectedText{R"((prefix: ":o") /)", 1, 17},
                      RejectedText{R"((prefix: ":o") /x)", 1, 17},
                      RejectedText{R"(#![enable()] (prefix: ":o"))", 1, 11},
                      RejectedText{R"(#![enable(foo)] (prefix: ":o"))", 1, 11},
                      RejectedText{R"(#![enable(Implicit_some)] (prefix: ":o"))", 1, 11},
                      RejectedText{R"(#![enable(implicit_some unwrap_newtypes)] (prefix: ":o"))", 1, 25},
                      RejectedText{R"(#[enable(implicit_some)] (prefix: ":o"))", 1, 2},
                      RejectedText{R"(#!enable(implicit_some) (prefix: ":o"))", 1, 3},
                      RejectedText{R"(#![enable implicit_some] (prefix: ":o"))", 1, 11},
                      RejectedText{R"(#![enable(implicit_some) (prefix: ":o"))", 1, 26},
                      RejectedText{R"(#![enable(,implicit_some)] (prefix: ":o"))", 1, 11},
                      RejectedText{R"(#![disable(implicit_some)] (prefix: ":o"))", 1, 4}, RejectedText{"#", 1, 2},
                      RejectedText{"#![enable(implicit_some)]", 1, 26},
                      RejectedText{R"((prefix: ":o") #![enable(implicit_some)])", 1, 16}));

INSTANTIATE_TEST_SUITE_P(
    StringsAndCharacters, RejectedTexts,
    ::testing::Values(RejectedText{R"((prefix: "abc))", 1, 15}, RejectedText{"(prefix: \"a\nbc)", 2, 4},
                      RejectedText{R"((prefix: "\q"))", 1, 12}, RejectedText{R"((prefix: "\x4"))", 1, 14},
                      RejectedText{R"((prefix: "\xG0"))", 1, 13}, RejectedText{R"((prefix: "\u41"))", 1, 13},
                      RejectedText{R"((prefix: "\u{}"))", 1, 14}, RejectedText{R"((prefix: "\u{1234567}"))", 1, 20},
                      RejectedText{R"((prefix: "\u{D800}"))", 1, 11}, RejectedText{R"((prefix: "\u{DFFF}"))", 1, 11},
                      RejectedText{R"((prefix: "\u{110000}"))", 1, 11}, RejectedText{R"((prefix: "\u{12"))", 1, 16},
                      RejectedText{R"((prefix: "\u{12x}"))", 1, 16}, RejectedText{R"((prefix: "\)", 1, 12},
                      RejectedText{R"x((prefix: r#"abc")x", 1, 17}, RejectedText{R"x((prefix: r#"abc"))x", 1, 18},
                      RejectedText{R"((prefix: r##"a"#))", 1, 18}, RejectedText{R"((prefix: r#abc))", 1, 12},
                      RejectedText{R"((prefix: ":o", a: ''))", 1, 20},
                      RejectedText{R"((prefix: ":o", a: 'ab'))", 1, 21},
                      RejectedText{R"((prefix: ":o", a: '''))", 1, 20}, RejectedText{R"((prefix: ":o", a: 'a)", 1, 21},
                      RejectedText{R"((prefix: ":o", a: '\q'))", 1, 21}, RejectedText{R"((prefix: ":o", a: ')", 1, 20},
                      RejectedText{R"((prefix: ":o", a: '\u{D800}'))", 1, 20},
                      RejectedText{R"((prefix: ":o", a: "\z"))", 1, 21}));

// Column 19 is where the number starts, and failures there refuse the number as a whole, for its
// size or for a "_" in a floating-point number. Later columns show where reading stopped: "0b1f"
// breaks at the "f" in column 22, and "0X1F" is a zero followed by a stray "X" in column 20. After
// a sign, "inf" and "NaN" are known, but "nan" and "infinity" are not.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RejectedTexts,
    ::testing::Values(
        // Only a decimal integer without "_" falls back to a floating-point number.
        RejectedText{R"((prefix: ":o", a: 18_446_744_073_709_551_616))", 1, 19},
        RejectedText{R"((prefix: ":o", a: 18446744073709551616_))", 1, 19},
        RejectedText{R"((prefix: ":o", a: 0x1_0000_0000_0000_0000))", 1, 19},
        RejectedText{R"((prefix: ":o", a: 0b11111111111111111111111111111111111111111111111111111111111111111))", 1,
                     19},
        RejectedText{R"((prefix: ":o", a: +0x8000000000000000))", 1, 19},
        RejectedText{R"((prefix: ":o", a: -0x8000000000000001))", 1, 19},
        RejectedText{R"((prefix: ":o", a: 0x))", 1, 21}, RejectedText{R"((prefix: ":o", a: 0x_1))", 1, 21},
        RejectedText{R"((prefix: ":o", a: 0b2))", 1, 21}, RejectedText{R"((prefix: ":o", a: 0o8))", 1, 21},
        RejectedText{R"((prefix: ":o", a: 0b1f))", 1, 22}, RejectedText{R"((prefix: ":o", a: 0X1F))", 1, 20},
        RejectedText{R"((prefix: ":o", a: 1.5_0))", 1, 19}, RejectedText{R"((prefix: ":o", a: 1_0.5))", 1, 19},
        RejectedText{R"((prefix: ":o", a: 1e5_))", 1, 19}, RejectedText{R"((prefix: ":o", a: 1e))", 1, 21},
        RejectedText{R"((prefix: ":o", a: 1e+))", 1, 22}, RejectedText{R"((prefix: ":o", a: .))", 1, 20},
        RejectedText{R"((prefix: ":o", a: .e5))", 1, 20}, RejectedText{R"((prefix: ":o", a: +))", 1, 20},
        RejectedText{R"((prefix: ":o", a: -_1))", 1, 20}, RejectedText{R"((prefix: ":o", a: - 1))", 1, 20},
        RejectedText{R"((prefix: ":o", a: +nan))", 1, 20}, RejectedText{R"((prefix: ":o", a: -infinity))", 1, 20},
        RejectedText{R"((prefix: ":o", a: 1.5.3))", 1, 22}, RejectedText{R"((prefix: ":o", a: 1x))", 1, 20}));

// The first element settles whether a body has names, and the two kinds cannot mix: in "(1, b: 2)"
// the colon in column 24 is the surprise, in "(b: 1, 2)" the nameless 2 in column 26. Without the
// extension, Some needs its parenthesis. The words true and None take no body. In the last case a
// carriage return with a line feed ends one line, not two.
INSTANTIATE_TEST_SUITE_P(
    SkippedValues, RejectedTexts,
    ::testing::Values(
        RejectedText{R"((prefix: ":o", a: Some 1))", 1, 24}, RejectedText{R"((prefix: ":o", a: Some))", 1, 23},
        RejectedText{R"((prefix: ":o", a: Some(1 2)))", 1, 26}, RejectedText{R"((prefix: ":o", a: true(1)))", 1, 23},
        RejectedText{R"((prefix: ":o", a: None(1)))", 1, 23}, RejectedText{R"((prefix: ":o", a: ()x))", 1, 21},
        RejectedText{R"((prefix: ":o", a: (1, b: 2)))", 1, 24}, RejectedText{R"((prefix: ":o", a: (b: 1, 2)))", 1, 26},
        RejectedText{R"((prefix: ":o", a: (a: )))", 1, 23}, RejectedText{R"((prefix: ":o", a: Point(x 1)))", 1, 27},
        RejectedText{R"((prefix: ":o", a: [1 2]))", 1, 22}, RejectedText{R"((prefix: ":o", a: [,]))", 1, 20},
        RejectedText{R"((prefix: ":o", a: [1,,]))", 1, 22}, RejectedText{R"((prefix: ":o", a: [1))", 1, 21},
        RejectedText{R"((prefix: ":o", a: {1}))", 1, 21}, RejectedText{R"((prefix: ":o", a: {1: 2 3: 4}))", 1, 25},
        RejectedText{R"((prefix: ":o", a: {:1}))", 1, 20}, RejectedText{R"((prefix: ":o", a: @))", 1, 19},
        RejectedText{R"((prefix: ":o", a:)", 1, 18}, RejectedText{R"((prefix: ":o", a: Fast-er))", 1, 23},
        RejectedText{R"((prefix: ":o", a: r##abc))", 1, 20}, RejectedText{R"((prefix: ":o", a: é))", 1, 19},
        RejectedText{"(prefix: \":o\", a: [1,\n 2,\r\n 3 4])", 3, 4}));

// The text form that reaches a log or the check command.
TEST(MalformedText, SaysWhereAndWhatWasExpectedAndFound) {
    // These are the exact texts, wording included, so rewording a message in the reader means
    // changing it here. For an unclosed comment or string the leading position is the end of the
    // text, and the message itself gives the place where it opened. A byte-order mark is named in
    // words, and a control character is shown as its hexadecimal value.
    const struct {
        std::string text;
        std::string failure;
    } cases[] = {
        {R"((prefix: :open))", "1:10: expected a string for `prefix`, found `:`"},
        {"", "1:1: expected `(` to open the record, found the end of the text"},
        {"\xEF\xBB\xBF(prefix: \":o\")", "1:1: expected `(` to open the record, found a byte-order mark"},
        {R"((log: None))", "1:11: the record has no `prefix` field, which is required"},
        {"(prefix: \":o\",\n prefix: \":p\")", "2:8: the field `prefix` is given twice"},
        {R"(Settings(prefix: ":o"))", "1:1: expected the record name `Config` or `(`, found `Settings`"},
        {R"((prefix: ":o", mode: Fast-er))",
         "1:26: `Fast-er` is not a plain name: a name holding `.`, `+` or `-` "
         "is written `r#Fast-er`"},
        {R"(#![enable(implicit_sum)] (prefix: ":o"))",
         "1:11: unknown extension `implicit_sum`; the known ones are `implicit_some`, `unwrap_newtypes` and "
         "`unwrap_variant_newtypes`"},
        {"(prefix: \":o\")\n/* open", "2:8: the block comment that opens at line 2, column 1 is not closed"},
        {"(\n  prefix: \"unclosed)\n", "3:1: the string that opens at line 2, column 11 is not closed"},
        {R"((prefix: "\u{D800}"))", "1:11: `\\u{D800}` is not a Unicode scalar value"},
        {R"((prefix: ":o", a: 0x1_0000_0000_0000_0000))",
         "1:19: the integer `0x1_0000_0000_0000_0000` does not fit in 64 bits"},
        {R"((prefix: ":o", a: {1: 2 3: 4}))", "1:25: expected `,` or `}` after the map entry, found `3`"},
        {"(prefix: \":o\", a: [\x01])", "1:20: expected a value, found the byte 0x01"},
    };
    for (const auto& [text, failure] : cases) {
        const std::variant<Config, Malformed> result = parse_config(text);
        const auto* malformed = std::get_if<Malformed>(&result);
        ASSERT_NE(malformed, nullptr) << text;
        EXPECT_EQ(malformed->text(), failure);
    }
}

TEST(BrowseFields, AreReadWithTheirDefaults) {
    // Fields may come in any order, and "_" may group the digits, so 1_000 is read as 1000.
    const struct {
        std::string text;
        bool browse;
        std::size_t browse_limit;
        // Rows that leave this out expect the reader's default, which is on even while browse is
        // off.
        bool thumbnails = true;
    } cases[] = {
        {R"((prefix: ":o"))", false, 30},
        {R"((prefix: ":o", browse: true))", true, 30},
        {R"((browse: false, prefix: ":o", browse_limit: 1))", false, 1},
        {R"((prefix: ":o", browse: true, browse_limit: 1_000,))", true, 1000},
        {R"((prefix: ":o", browse: true, thumbnails: false))", true, 30, false},
        {R"((thumbnails: true, prefix: ":o"))", false, 30, true},
    };
    for (const auto& test : cases) {
        const std::variant<Config, Malformed> result = parse_config(test.text);
        ASSERT_TRUE(std::holds_alternative<Config>(result)) << test.text << ": " << std::get<Malformed>(result).text();
        EXPECT_EQ(std::get<Config>(result).browse, test.browse) << test.text;
        EXPECT_EQ(std::get<Config>(result).browse_limit, test.browse_limit) << test.text;
        EXPECT_EQ(std::get<Config>(result).thumbnails, test.thumbnails) << test.text;
    }
}

TEST(BrowseFields, RejectOtherValuesWhereTheyStand) {
    // The limit fails in two ways. A whole number without a sign that is out of range is quoted
    // with the range, even when it is far too large for 64 bits, so it must not wrap round to an
    // allowed value. Anything else, such as 2.5 or -3, is answered with the kind of value
    // expected. A repeated field is an error even when both values agree.
    const struct {
        std::string text;
        std::string failure;
    } cases[] = {
        {"(prefix: \":o\",\n browse: yes)", "2:10: expected `true` or `false` for `browse`, found `yes`"},
        {R"((prefix: ":o", browse: "true"))", "1:24: expected `true` or `false` for `browse`, found `\"`"},
        {R"((prefix: ":o", browse: true, browse: false))", "1:36: the field `browse` is given twice"},
        {R"((prefix: ":o", thumbnails: 0))", "1:28: expected `true` or `false` for `thumbnails`, found `0`"},
        {R"((prefix: ":o", thumbnails: false, thumbnails: false))", "1:45: the field `thumbnails` is given twice"},
        {R"((prefix: ":o", browse_limit: 0))", "1:30: `browse_limit` is `0`; it must be from 1 to 1000"},
        {R"((prefix: ":o", browse_limit: 1001))", "1:30: `browse_limit` is `1001`; it must be from 1 to 1000"},
        {R"((prefix: ":o", browse_limit: 99999999999999999999999))",
         "1:30: `browse_limit` is `99999999999999999999999`; it must be from 1 to 1000"},
        {R"((prefix: ":o", browse_limit: 2.5))",
         "1:30: expected an integer from 1 to 1000 for `browse_limit`, found `2.5`"},
        {R"((prefix: ":o", browse_limit: -3))",
         "1:30: expected an integer from 1 to 1000 for `browse_limit`, found `-3`"},
    };
    for (const auto& [text, failure] : cases) {
        const std::variant<Config, Malformed> result = parse_config(text);
        const auto* malformed = std::get_if<Malformed>(&result);
        ASSERT_NE(malformed, nullptr) << text;
        EXPECT_EQ(malformed->text(), failure);
    }
}

TEST(FindFields, AreReadWithTheirDefaults) {
    using Names = std::vector<std::string>;
    // Roots come back as written: "~" and "$WORK" are not expanded by the reader. The accepted
    // refresh values include both ends of the range, 0 and 31,536,000.
    const struct {
        std::string text;
        Names roots;
        Names exclude;
        bool hidden;
        // Rows without these last two members expect the defaults: find off and a refresh of 120
        // seconds.
        bool find = false;
        std::size_t refresh = 120;
    } cases[] = {
        {R"((prefix: ":o"))", {"~"}, {}, false},
        {R"((prefix: ":o", find: true, find_refresh: 0))", {"~"}, {}, false, true, 0},
        {R"((find_refresh: 31_536_000, prefix: ":o", find: false))", {"~"}, {}, false, false, 31'536'000},
        {R"((prefix: ":o", find_roots: ["~/Documents", "$WORK",], find_hidden: true))", {"~/Documents", "$WORK"}, {},
         true},
        {R"((prefix: ":o", find_exclude: ["node_modules", ".git"], find_roots: [r"/srv/a b"]))", {"/srv/a b"},
         {"node_modules", ".git"}, false},
        {R"((prefix: ":o", find_exclude: [ ], find_hidden: false))", {"~"}, {}, false},
    };
    for (const auto& test : cases) {
        const std::variant<Config, Malformed> result = parse_config(test.text);
        ASSERT_TRUE(std::holds_alternative<Config>(result)) << test.text << ": " << std::get<Malformed>(result).text();
        const Config& config = std::get<Config>(result);
        EXPECT_EQ(config.find_roots, test.roots) << test.text;
        EXPECT_EQ(config.find_exclude, test.exclude) << test.text;
        EXPECT_EQ(config.find_hidden, test.hidden) << test.text;
        EXPECT_EQ(config.find, test.find) << test.text;
        EXPECT_EQ(config.find_refresh_seconds, test.refresh) << test.text;
    }
}

TEST(FindFields, RejectOtherValuesWhereTheyStand) {
    std::string many_roots = R"((prefix: ":o", find_roots: [)";
    // The "<=" makes one root more than the maximum. The list opens in column 28 and its first
    // string starts in column 29; each string with its comma takes 5 columns, so the 65th starts
    // at 29 + 64 * 5 = 349, the column expected below.
    for (std::size_t root = 0; root <= FIND_ROOTS_MAX; ++root) many_roots += "\"/r\",";
    many_roots += "]))";
    // A list must open with a bracket, and a fault inside it is reported at the string that causes
    // it, not at the start of the list. With two bad names, as in ["", ".."], the first one ends
    // the reading. An empty find_roots is an error, while the defaults test accepts an empty
    // find_exclude. The "\0" is an escape in the configuration text, so the NUL exists only after
    // the string has been decoded.
    const struct {
        std::string text;
        std::string failure;
    } cases[] = {
        {R"((prefix: ":o", find_roots: "~"))", "1:28: expected `[` to open the list of strings for `find_roots`, found `\"`"},
        {R"((prefix: ":o", find_roots: []))", "1:28: `find_roots` is empty; it needs at least one root"},
        {R"((prefix: ":o", find_roots: ["~", 3]))", "1:34: expected a string in the list for `find_roots`, found `3`"},
        {R"((prefix: ":o", find_roots: ["~" "/x"]))", "1:33: expected `,` or `]` after the string, found `\"`"},
        {R"((prefix: ":o", find_roots: [""]))", "1:29: `find_roots` holds an empty path"},
        {R"((prefix: ":o", find_roots: ["/a\0b"]))", "1:29: `find_roots` holds a path with a NUL character"},
        {many_roots, "1:349: `find_roots` holds more than 64 strings"},
        {R"((prefix: ":o", find_exclude: ["a/b"]))",
         "1:31: `find_exclude` holds `a/b`; each must be a directory name, without `/`"},
        {R"((prefix: ":o", find_exclude: ["", ".."]))",
         "1:31: `find_exclude` holds ``; each must be a directory name, without `/`"},
        {"(prefix: \":o\",\n find_hidden: 1)", "2:15: expected `true` or `false` for `find_hidden`, found `1`"},
        {R"((prefix: ":o", find_hidden: true, find_hidden: true))", "1:46: the field `find_hidden` is given twice"},
        {R"((prefix: ":o", find: on))", "1:22: expected `true` or `false` for `find`, found `on`"},
        {R"((prefix: ":o", find: true, find: true))", "1:32: the field `find` is given twice"},
        {R"((prefix: ":o", find_refresh: 31536001))",
         "1:30: `find_refresh` is `31536001`; it must be from 0 to 31536000"},
        {"(prefix: \":o\",\n  find_refresh: 1e3)",
         "2:17: expected an integer from 0 to 31536000 for `find_refresh`, found `1e3`"},
        {R"((prefix: ":o", find_refresh: -1))",
         "1:30: expected an integer from 0 to 31536000 for `find_refresh`, found `-1`"},
    };
    for (const auto& [text, failure] : cases) {
        const std::variant<Config, Malformed> result = parse_config(text);
        const auto* malformed = std::get_if<Malformed>(&result);
        ASSERT_NE(malformed, nullptr) << text;
        EXPECT_EQ(malformed->text(), failure);
    }
}

// A depth of 2 around "1" gives "[[1]]"; without an innermost text the deepest list is empty.
std::string nested_lists(std::size_t depth, std::string_view innermost = "") {
    return std::string(depth, '[') + std::string(innermost) + std::string(depth, ']');
}

// The value starts in column 25 of the text, which the position expected for the million brackets
// relies on.
std::string record_skipping(const std::string& value) { return "(prefix: \":o\", skipped: " + value + ")"; }

// The reason for a refusal is dropped, so a text with an unrelated mistake would also count as
// rejected. That is why the tests below pair a rejected depth with an accepted one built in the
// same way.
bool accepted(const std::string& text) { return std::holds_alternative<Config>(parse_config(text)); }

// The 128 levels leave 126 below the field's value, and each list takes two, one for itself and
// one for its element. So 63 lists use them up. A number as the innermost element needs no further
// level, but a 64th list does, even an empty one.
TEST(NestingBudget, AcceptsListsNestedSixtyThreeDeepAndRejectsSixtyFour) {
    EXPECT_TRUE(accepted(record_skipping(nested_lists(63))));
    EXPECT_TRUE(accepted(record_skipping(nested_lists(63, "1"))));
    EXPECT_FALSE(accepted(record_skipping(nested_lists(64))));
}

TEST(NestingBudget, CountsEveryKindOfNesting) {
    std::string bodies = "1";
    // The text grows from the inside out: two turns give "(a: (a: 1))".
    for (int depth = 0; depth < 63; ++depth) bodies = "(a: " + bodies + ")";
    EXPECT_TRUE(accepted(record_skipping(bodies)));
    // One more body around a value just accepted, so the depth is the sole difference between the
    // two texts.
    EXPECT_FALSE(accepted(record_skipping("(a: " + bodies + ")")));

    // Some takes one level for its content; a map one for itself and one for each key and value.
    std::string somes = "1";
    for (int depth = 0; depth < 126; ++depth) somes = "Some(" + somes + ")";
    EXPECT_TRUE(accepted(record_skipping(somes)));
    EXPECT_FALSE(accepted(record_skipping("Some(" + somes + ")")));

    std::string maps = "1";
    // Here the nesting is in the key, so that keys are shown to cost as much as values; the table
    // in GivesEachPartItsLevels nests maps in the value.
    for (int depth = 0; depth < 63; ++depth) maps = "{" + maps + ": 1}";
    EXPECT_TRUE(accepted(record_skipping(maps)));
    EXPECT_FALSE(accepted(record_skipping("{" + maps + ": 1}")));
}

TEST(NestingBudget, RejectsAMillionOpeningBracketsWithoutRunningOutOfStack) {
    // A reader that called itself for each bracket without a limit would run out of stack here.
    // The brackets start in column 25 and the 64th, in column 25 + 63 = 88, is the first without a
    // level left, so reading ends there and the rest of the million is not reached.
    const std::variant<Config, Malformed> result = parse_config(record_skipping(std::string(1'000'000, '[')));
    const auto* malformed = std::get_if<Malformed>(&result);
    ASSERT_NE(malformed, nullptr);
    EXPECT_EQ(malformed->text(), "1:88: the value is nested more deeply than 128 levels allow");
}

// The field's value takes the second level, so 126 are left for the wrappers:
// a container takes one for itself and one for its element, key or value; Some
// one for its content. The unit value and a bare name take none, a body (even
// an empty one, or one after a name) takes one.
TEST(NestingBudget, GivesEachPartItsLevels) {
    // The rows with Some show what the innermost value costs. "()" is the unit value and takes
    // nothing, so 126 wrappers fit. "( )", "Red()" and "[]" each take one level, which leaves 125.
    const struct {
        std::string_view open;
        std::string_view close;
        std::string_view innermost;
        int deepest;  // the most wrappers accepted; one more is rejected
        std::string_view extensions;
    } cases[] = {
        {"[", "]", "1", 63, ""},
        {"[1, ", "]", "1", 63, ""},
        {"{1: ", "}", "1", 63, ""},
        {"(", ")", "1", 63, ""},
        {"Pair(1, ", ")", "1", 63, ""},
        {"Point(x: ", ")", "1", 63, ""},
        {"Some(", ")", "1", 126, ""},
        {"Some(", ")", "()", 126, ""},
        {"Some(", ")", "Red", 126, ""},
        {"Some(", ")", "( )", 125, ""},
        {"Some(", ")", "Red()", 125, ""},
        {"Some(", ")", "[]", 125, ""},
        {"Some ", "", "1", 126, "#![enable(implicit_some)]"},
    };
    for (const auto& nesting : cases) {
        // Wraps the innermost text the given number of times: "{1: " and "}" around "1" at depth 2
        // give "{1: {1: 1}}".
        const auto wrapped = [&nesting](int depth) {
            std::string value(nesting.innermost);
            for (int level = 0; level < depth; ++level) {
                value = std::string(nesting.open) + value + std::string(nesting.close);
            }
            // An attribute is accepted only ahead of the record, so the extensions go in front of
            // the whole text and not next to the value.
            return std::string(nesting.extensions) + record_skipping(value);
        };
        // This check and the next fix the limit from both sides, so a budget one level too large
        // or too small fails. The message shows a single wrapping and the count, not the full
        // text.
        EXPECT_TRUE(accepted(wrapped(nesting.deepest))) << wrapped(1) << " x" << nesting.deepest;
        EXPECT_FALSE(accepted(wrapped(nesting.deepest + 1))) << wrapped(1) << " x" << nesting.deepest + 1;
    }
}

TEST(NestingBudget, IsFreshForEveryCall) {
    // 63 lists use up the whole budget, so levels not given back by one call would make the next
    // one fail.
    for (int call = 0; call < 3; ++call) EXPECT_TRUE(accepted(record_skipping(nested_lists(63))));
}

TEST(Extensions, AreFreshForEveryCall) {
    // The order matters. The extension is switched on first, and the same log without the
    // attribute must then fail; the other way round, a setting kept between calls would go
    // unnoticed.
    EXPECT_TRUE(accepted(IMPLICIT_SOME + R"((prefix: ":o", log: "x"))"));
    EXPECT_FALSE(accepted(R"((prefix: ":o", log: "x"))"));
}

}  // namespace
}  // namespace trovex
