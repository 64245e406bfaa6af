/*
 * Builds the fixed prefix of a log line in a stack buffer, lets the caller's writer append the
 * message and closes with a line feed. The moment splits into whole seconds, turned into a date
 * and time that each thread caches, and nanoseconds, cut to six digits. The put helpers write at a
 * pointer and return the position after their text, so their calls chain.
 */
#include "logging/line_formatter.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace trovex::logging_detail {
namespace {

constexpr std::string_view DIM = "\x1b[2m";
constexpr std::string_view RESET_AND_SPACE = "\x1b[0m ";
constexpr std::string_view AFTER_LEVEL = "\x1b[0m \x1b[2mtrovex\x1b[0m\x1b[2m:\x1b[0m ";

struct LevelStyle {
    std::string_view colour;
    std::string_view text;
};

constexpr LevelStyle LEVEL_STYLES[] = {
    {"\x1b[35m", "TRACE"}, {"\x1b[34m", "DEBUG"}, {"\x1b[32m", " INFO"}, {"\x1b[33m", " WARN"}, {"\x1b[31m", "ERROR"},
};

// Longest timestamp: a year of 20 characters and the 23 after it.
constexpr std::size_t TIMESTAMP_ROOM = 48;
// The bare numbers are the sizes of DIM, RESET_AND_SPACE, a colour and a level text. Lengthening
// one of these needs more room here, as put checks no bounds.
constexpr std::size_t PREFIX_ROOM = 4 + TIMESTAMP_ROOM + 5 + 5 + 5 + AFTER_LEVEL.size();

struct CivilDate {
    std::int64_t year;
    unsigned month;  // 1 to 12
    unsigned day;    // 1 to 31
};

// The proleptic Gregorian date `days` after 1970-01-01, counted in 400-year eras
// of 146097 days that start on a 1 March, so the leap day ends each era's year.
CivilDate civil_date_from_days(std::int64_t days) {
    // Day 0 shifts to 719468: era 4, day 135080 of it, year 369, day 306 of that year, which is
    // month 10 from March, day 1, so 1970-01-01.
    const std::int64_t shifted = days + 719468;  // days since 0000-03-01
    // Division truncates towards zero, so a negative count is lowered first to round down: -1
    // gives era -1 and day 146096, not era 0 and a negative day.
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(shifted - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 puts day 1460, a 29 February,
    // in year 3 and not year 4.
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned month_from_march = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
    const unsigned month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* put_digits(char* out, std::uint64_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// Four digits for the years 0 to 9999; years beyond are written in full.
char* put_year(char* out, std::int64_t year) {
    if (year >= 0 && year <= 9999) return put_digits(out, static_cast<std::uint64_t>(year), 4);
    const int length = std::snprintf(out, 24, "%lld", static_cast<long long>(year));
    return out + length;
}

// "YYYY-MM-DDTHH:MM:SS" of a moment's whole seconds.
char* put_date_and_time(char* out, std::int64_t seconds) {
    constexpr std::int64_t seconds_per_day = 86400;
    std::int64_t days = seconds / seconds_per_day;
    std::int64_t second_of_day = seconds % seconds_per_day;
    // A moment before 1970 leaves a negative remainder: second -1 becomes second 86399 of day -1,
    // 1969-12-31T23:59:59.
    if (second_of_day < 0) {
        second_of_day += seconds_per_day;
        --days;
    }
    const CivilDate date = civil_date_from_days(days);
    const auto second = static_cast<std::uint64_t>(second_of_day);
    out = put_year(out, date.year);
    *out++ = '-';
    out = put_digits(out, date.month, 2);
    *out++ = '-';
    out = put_digits(out, date.day, 2);
    *out++ = 'T';
    out = put_digits(out, second / 3600, 2);
    *out++ = ':';
    out = put_digits(out, second / 60 % 60, 2);
    *out++ = ':';
    return put_digits(out, second % 60, 2);
}

// The date and time change once a second, so each thread keeps its last one.
struct LastSecond {
    bool known = false;
    std::int64_t seconds = 0;
    std::size_t size = 0;
    char text[TIMESTAMP_ROOM];
};

char* put_timestamp(char* out, WallClockTime moment) {
    thread_local LastSecond last;
    // The flag is needed because second 0 is a valid moment, which a fresh cache would otherwise
    // seem to hold.
    if (!last.known || last.seconds != moment.seconds) {
        last.size = static_cast<std::size_t>(put_date_and_time(last.text, moment.seconds) - last.text);
        last.seconds = moment.seconds;
        last.known = true;
    }
    out = put(out, {last.text, last.size});
    *out++ = '.';
    out = put_digits(out, moment.nanoseconds / 1000, 6);  // truncated, not rounded
    *out++ = 'Z';
    return out;
}

}  // namespace

void append_timestamp(std::string& out, WallClockTime moment) {
    char text[TIMESTAMP_ROOM];
    out.append(text, put_timestamp(text, moment));
}

void LineFormatter::format(std::string& out, LogLevel level, MessageWriter write_message, const void* parts) const {
    // The level is the index, so LEVEL_STYLES must keep the order of LogLevel, 0 to 4;
    // LOG_LEVEL_OFF, 5, has no entry.
    const LevelStyle& style = LEVEL_STYLES[static_cast<std::size_t>(level)];
    char prefix[PREFIX_ROOM];
    char* end = put(prefix, DIM);
    end = put_timestamp(end, clock_());
    end = put(end, RESET_AND_SPACE);
    end = put(end, style.colour);
    end = put(end, style.text);
    end = put(end, AFTER_LEVEL);
    out.append(prefix, end);
    write_message(out, parts);
    out.push_back('\n');
}

}  // namespace trovex::logging_detail
