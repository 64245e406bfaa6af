/*
 * Formats counts, sizes and ages as short English text, each function working from its argument
 * alone.
 */
#include "name_index/index_texts.hpp"

#include <cstdio>

namespace trovex::name_index {
namespace {

std::string counted(std::int64_t count, const char* unit) {
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s") + " ago";
}

}  // namespace

std::string with_thousands(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string out;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes where the digits left are a multiple of three: in "1234567" before the 2
        // (six left) and the 5 (three left).
        if (at > 0 && (digits.size() - at) % 3 == 0) out.push_back(',');
        out.push_back(digits[at]);
    }
    return out;
}

std::string size_text(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr const char* UNITS[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    // From 999.95 on, one decimal would print as "1000.0": 999,950 bytes become "1.0 MB" instead.
    // Past the last unit the number just grows.
    while (value >= 999.95 && unit + 1 < std::size(UNITS)) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, UNITS[unit]);
    return text;
}

std::string age_text(std::int64_t seconds) {
    // Also covers negative ages, from a file stamped later than now. Below, divisions round down:
    // 119 seconds is "1 minute ago".
    if (seconds < 60) return "just now";
    if (seconds < 3600) return counted(seconds / 60, "minute");
    if (seconds < 86400) return counted(seconds / 3600, "hour");
    return counted(seconds / 86400, "day");
}

}  // namespace trovex::name_index
