#include "recent/typed_words.hpp"

#include <algorithm>

#include "browsing/name_folding.hpp"
#include "browsing/typed_path.hpp"
#include "common/character_properties.hpp"
#include "common/common.hpp"

namespace trovex::recent {

std::optional<std::vector<TypedWord>> typed_words(std::string_view typed) {
    if (browsing::browse_target(typed)) return std::nullopt;
    std::vector<TypedWord> words;
    std::size_t word_start = 0;
    const auto end_word = [&](std::size_t end) {
        const std::string_view word = typed.substr(word_start, end - word_start);
        if (word.empty()) return;
        const bool exact = browsing::has_upper_case(word);
        words.push_back({exact ? std::string(word) : browsing::folded(word), exact});
    };
    for (std::size_t position = 0; position < typed.size();) {
        const utf8::Decoded decoded = utf8::decode_first(typed.substr(position));
        position += decoded.length;
        if (decoded.well_formed && unicode::is_white_space(decoded.code_point)) {
            end_word(position - decoded.length);
            word_start = position;
        }
    }
    end_word(typed.size());
    return words;
}

bool holds_every_word(std::string_view name, std::string_view folded_name, const std::vector<TypedWord>& words) {
    return std::all_of(words.begin(), words.end(), [&](const TypedWord& word) {
        return (word.exact ? name : folded_name).find(word.text) != std::string_view::npos;
    });
}

bool needs_folded_name(const std::vector<TypedWord>& words) {
    return std::any_of(words.begin(), words.end(), [](const TypedWord& word) { return !word.exact; });
}

}  // namespace trovex::recent
