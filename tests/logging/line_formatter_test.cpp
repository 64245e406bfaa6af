/*
 * Checks the exact text that a log event turns into. The formatter tests all go through
 * format_with, which builds a LineFormatter around a clock that gives one fixed moment, so that a
 * whole line, escape sequences included, can be compared byte for byte. The timestamp tests call
 * append_timestamp directly with moments of their own, several in a row on one thread, so that
 * text kept from an earlier call is there to be reused wrongly.
 */
#include "logging/line_formatter.hpp"

#include <gtest/gtest.h>

namespace trovex::logging_detail {
namespace {

// 2024-05-17T09:41:07.123456789Z
WallClockTime fixed_time() { return {1715938867, 123456789}; }

std::string format_with(LineFormatter::Clock clock, LogLevel level, std::string_view message) {
    std::string line;
    // The message travels as an untyped pointer next to the function that appends it. The cast
    // must therefore name exactly the type whose address is passed below, a std::string_view, or
    // the bytes would be misread.
    const auto write_message = [](std::string& out, const void* text) {
        out.append(*static_cast<const std::string_view*>(text));
    };
    LineFormatter(clock).format(line, level, write_message, &message);
    return line;
}

TEST(LineFormatter, WritesTheExactBytesOfEachLevel) {
    struct Case {
        LogLevel level;
        std::string_view colour_and_text;
    };
    // Level names are padded on the left to five characters, and the padding stands inside the
    // colour sequence.
    const Case cases[] = {
        {LogLevel::Trace, "\x1b[35mTRACE"}, {LogLevel::Debug, "\x1b[34mDEBUG"}, {LogLevel::Info, "\x1b[32m INFO"},
        {LogLevel::Warn, "\x1b[33m WARN"},  {LogLevel::Error, "\x1b[31mERROR"},
    };
    for (const Case& c : cases) {
        const std::string expected = "\x1b[2m2024-05-17T09:41:07.123456Z\x1b[0m " + std::string(c.colour_and_text) +
                                     "\x1b[0m \x1b[2mtrovex\x1b[0m\x1b[2m:\x1b[0m Tracing initialized\n";
        EXPECT_EQ(format_with(fixed_time, c.level, "Tracing initialized"), expected);
    }
}

TEST(LineFormatter, TruncatesTheFractionToMicroseconds) {
    // Rounding would carry 999999999 ns into 12:00:01.000000; cutting off the last three digits
    // keeps the line in its second.
    const auto almost_noon = [] { return WallClockTime{1715947200, 999999999}; };
    EXPECT_NE(format_with(almost_noon, LogLevel::Info, "x").find("2024-05-17T12:00:00.999999Z"), std::string::npos);
}

TEST(LineFormatter, KeepsALineBreakOfTheMessageAndAddsOneLineFeedAtTheEnd) {
    const std::string line = format_with(fixed_time, LogLevel::Error, "first\nsecond");
    EXPECT_TRUE(line.ends_with("\x1b[2m:\x1b[0m first\nsecond\n")) << line;
}

TEST(LineFormatter, LeavesTheMessageUnquotedAndUnescaped) {
    // The last two bytes are one UTF-8 character, which must pass through as it is, like the
    // quotes, the backslash and the tab.
    const std::string message = "Title: \"a\\b\"\t\xc3\xa9";
    EXPECT_TRUE(format_with(fixed_time, LogLevel::Info, message).ends_with(" " + message + "\n"));
}

TEST(Timestamp, WritesTheUtcCalendarDate) {
    struct Case {
        WallClockTime moment;
        std::string_view expected;
    };
    // Nanoseconds count forwards even before 1970: {-1, 999999} lies 999 whole microseconds after
    // 23:59:59. The year 2000 has a 29 February; 1900 has none, so its 1 March is a good place to
    // catch a wrong leap rule.
    const Case cases[] = {
        {{0, 0}, "1970-01-01T00:00:00.000000Z"},
        {{-1, 999999}, "1969-12-31T23:59:59.000999Z"},
        {{951868799, 1000}, "2000-02-29T23:59:59.000001Z"},
        {{-2203891200, 0}, "1900-03-01T00:00:00.000000Z"},
        {{-62167219200, 0}, "0000-01-01T00:00:00.000000Z"},
        {{253402300799, 999999999}, "9999-12-31T23:59:59.999999Z"},
        {{253402300800, 0}, "10000-01-01T00:00:00.000000Z"},
    };
    for (const Case& c : cases) {
        std::string text;
        append_timestamp(text, c.moment);
        EXPECT_EQ(text, c.expected) << c.moment.seconds;
    }
}

TEST(Timestamp, FollowsTheClockFromSecondToSecond) {
    // Each thread keeps the text of its last second; it must never go stale.
    const WallClockTime moments[] = {{1715938867, 5000}, {1715938867, 999999999}, {1715938868, 0}, {1715938867, 1000}};
    // The second stays, steps on and then steps back (07, 07, 08, 07), so kept text may be reused
    // for an equal second but not for an earlier one.
    const std::string_view expected[] = {"2024-05-17T09:41:07.000005Z", "2024-05-17T09:41:07.999999Z",
                                         "2024-05-17T09:41:08.000000Z", "2024-05-17T09:41:07.000001Z"};
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        std::string text;
        append_timestamp(text, moments[i]);
        EXPECT_EQ(text, expected[i]);
    }
}

TEST(Timestamp, HasTwentySevenCharactersThroughTheYear9999) {
    // The odd step of 97 days, 1 hour and 7 seconds varies both date and time of day. The fixed
    // width matters to lines_without_timestamps, which cuts off 27 characters unseen.
    for (std::int64_t seconds = -62167219200; seconds <= 253402300799; seconds += 86400 * 97 + 3607) {
        std::string text;
        append_timestamp(text, {seconds, 0});
        ASSERT_EQ(text.size(), 27u) << text;
    }
}

}  // namespace
}  // namespace trovex::logging_detail
