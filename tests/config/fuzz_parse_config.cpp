// libFuzzer target: the configuration reader on any bytes. It must never crash
// or overflow its stack, a failure must point inside the text, and an accepted
// Config must read back the same when written out again, after a final line
// feed, and under "implicit_some", which only ever admits more texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "config/config.hpp"
#include "common/common.hpp"

namespace {

// A raw string that holds `text` unchanged: more "#" than any run inside it.
std::string raw_string_of(std::string_view text) {
    std::size_t longest_run = 0;
    std::size_t run = 0;
    for (const char character : text) {
        run = character == '#' ? run + 1 : 0;
        if (run > longest_run) longest_run = run;
    }
    const std::string hashes(longest_run + 1, '#');
    return "r" + hashes + "\"" + std::string(text) + "\"" + hashes;
}

// Every field of `config`, so that the text reads back as the same Config.
std::string written_out(const trovex::Config& config) {
    std::string text = "(prefix: " + raw_string_of(config.prefix);
    if (config.log) text += ", log: Some(" + raw_string_of(*config.log) + ")";
    for (const auto& [field, list] : {std::pair{"find_roots", &config.find_roots}, {"find_exclude", &config.find_exclude}}) {
        text += std::string(", ") + field + ": [";
        for (const std::string& item : *list) text += raw_string_of(item) + ",";
        text += "]";
    }
    if (config.find_hidden) text += ", find_hidden: true";
    text += config.find ? ", find: true" : ", find: false";
    text += ", find_refresh: " + std::to_string(config.find_refresh_seconds);
    text += config.thumbnails ? ", thumbnails: true" : ", thumbnails: false";
    text += config.browse ? ", browse: true" : ", browse: false";
    return text + ", browse_limit: " + std::to_string(config.browse_limit) + ")";
}

bool points_inside(const trovex::Malformed& malformed, std::string_view text) {
    std::size_t lines = 1;
    for (const char character : text) lines += character == '\n' ? 1 : 0;
    return malformed.line >= 1 && malformed.line <= lines && malformed.column >= 1 &&
           malformed.column <= text.size() + 1 && !malformed.description.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::variant<trovex::Config, trovex::Malformed> result = trovex::parse_config(text);
    if (const auto* malformed = std::get_if<trovex::Malformed>(&result)) {
        if (!points_inside(*malformed, text)) __builtin_trap();
        return 0;
    }
    // The plugin hands the reader only UTF-8; only then must the values round-trip.
    if (!trovex::utf8::is_valid(text)) return 0;
    const trovex::Config& config = std::get<trovex::Config>(result);
    const std::string same_readings[] = {written_out(config), std::string(text) + "\n",
                                         "#![enable(implicit_some)]\n" + std::string(text)};
    for (const std::string& same_reading : same_readings) {
        const std::variant<trovex::Config, trovex::Malformed> reread = trovex::parse_config(same_reading);
        if (!std::holds_alternative<trovex::Config>(reread) || std::get<trovex::Config>(reread) != config) {
            __builtin_trap();
        }
    }
    return 0;
}
