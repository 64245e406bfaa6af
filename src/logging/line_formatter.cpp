#include "logging/line_formatter.hpp"

#include <cstdio>
#include <string_view>

namespace trovex::logging_detail {
namespace {

constexpr std::string_view DIM = "\x1b[2m";
constexpr std::string_view RESET = "\x1b[0m";

struct LevelStyle {
    std::string_view colour;
    std::string_view text;
};

constexpr LevelStyle LEVEL_STYLES[] = {
    {"\x1b[35m", "TRACE"}, {"\x1b[34m", "DEBUG"}, {"\x1b[32m", " INFO"}, {"\x1b[33m", " WARN"}, {"\x1b[31m", "ERROR"},
};

struct CivilDate {
    std::int64_t year;
    unsigned month;  // 1 to 12
    unsigned day;    // 1 to 31
};

// The proleptic Gregorian date `days` after 1970-01-01, counted in 400-year eras
// of 146097 days that start on a 1 March, so the leap day ends each era's year.
CivilDate civil_date_from_days(std::int64_t days) {
    const std::int64_t shifted = days + 719468;  // days since 0000-03-01
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(shifted - era * 146097);
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned month_from_march = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * month_from_march + 2) / 5 + 1;
    const unsigned month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;
    const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

void append_digits(std::string& out, std::uint64_t value, unsigned width) {
    char digits[20];
    for (unsigned i = width; i-- > 0;) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

// Four digits for the years 0 to 9999; years beyond are written in full.
void append_year(std::string& out, std::int64_t year) {
    if (year >= 0 && year <= 9999) {
        append_digits(out, static_cast<std::uint64_t>(year), 4);
        return;
    }
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(year));
    out.append(text, static_cast<std::size_t>(length));
}

}  // namespace

void append_timestamp(std::string& out, WallClockTime moment) {
    constexpr std::int64_t seconds_per_day = 86400;
    std::int64_t days = moment.seconds / seconds_per_day;
    std::int64_t second_of_day = moment.seconds % seconds_per_day;
    if (second_of_day < 0) {
        second_of_day += seconds_per_day;
        --days;
    }
    const CivilDate date = civil_date_from_days(days);
    const auto second = static_cast<std::uint64_t>(second_of_day);

    append_year(out, date.year);
    out.push_back('-');
    append_digits(out, date.month, 2);
    out.push_back('-');
    append_digits(out, date.day, 2);
    out.push_back('T');
    append_digits(out, second / 3600, 2);
    out.push_back(':');
    append_digits(out, second / 60 % 60, 2);
    out.push_back(':');
    append_digits(out, second % 60, 2);
    out.push_back('.');
    append_digits(out, moment.nanoseconds / 1000, 6);
    out.push_back('Z');
}

void LineFormatter::format(std::string& out, LogLevel level, MessageWriter write_message, const void* parts) const {
    const LevelStyle& style = LEVEL_STYLES[static_cast<std::size_t>(level)];
    out.append(DIM);
    append_timestamp(out, clock_());
    out.append(RESET);
    out.push_back(' ');
    out.append(style.colour);
    out.append(style.text);
    out.append(RESET);
    out.push_back(' ');
    out.append(DIM).append("trovex").append(RESET);
    out.append(DIM).append(":").append(RESET);
    out.push_back(' ');
    write_message(out, parts);
    out.push_back('\n');
}

}  // namespace trovex::logging_detail
