/*
 * Splits the typed text into words and tests names against them. Each word is stored in the form
 * its comparison needs, so a name must be brought to the same form before the byte search. Callers
 * ask first whether a caseless form is needed and supply it themselves, while the exact form is
 * made here.
 */
#include "recent/typed_words.hpp"

#include <algorithm>

#include "browsing/typed_path.hpp"
#include "common/character_properties.hpp"
#include "common/common.hpp"

namespace trovex::recent {

namespace {

// Whether `form` holds `word_form` where a character begins and ends: "cafe"
// is not in "café" in either of its forms.
bool holds_form(std::string_view form, std::string_view word_form) {
    // A rejected hit does not end the search: a later occurrence in the same name may still stand
    // as whole characters.
    for (std::size_t at = form.find(word_form); at != std::string_view::npos; at = form.find(word_form, at + 1))
        if (browsing::begins_with(form.substr(at), word_form)) return true;
    return false;
}

}  // namespace

std::optional<std::vector<TypedWord>> typed_words(std::string_view typed) {
    if (browsing::browse_target(typed)) return std::nullopt;
    std::vector<TypedWord> words;
    browsing::FormWriter writer;
    std::size_t word_start = 0;
    const auto end_word = [&](std::size_t end) {
        const std::string_view word = typed.substr(word_start, end - word_start);
        // Leading, trailing or doubled white space leaves empty stretches, which are no words.
        if (word.empty()) return;
        const bool exact = browsing::has_upper_case(word);
        words.push_back({std::string(writer.form(word, !exact)), exact});
    };
    for (std::size_t position = 0; position < typed.size();) {
        const utf8::Decoded decoded = utf8::decode_first(typed.substr(position));
        position += decoded.length;
        if (decoded.well_formed && unicode::is_white_space(decoded.code_point)) {
            // The position is already past the white space: in "ab c" it is 3, so the word ends at
            // 2 and the next starts at 3.
            end_word(position - decoded.length);
            word_start = position;
        }
    }
    end_word(typed.size());
    return words;
}

bool holds_every_word(std::string_view name, std::string_view caseless_form, const std::vector<TypedWord>& words,
                      browsing::FormWriter& writer) {
    std::string exact_form;
    bool exact_made = false;
    // With no words this is true, so nothing typed matches every name.
    return std::all_of(words.begin(), words.end(), [&](const TypedWord& word) {
        if (!word.exact) return holds_form(caseless_form, word.form);
        if (!exact_made) {
            exact_form = writer.form(name, false);
            exact_made = true;
        }
        return holds_form(exact_form, word.form);
    });
}

bool needs_caseless_form(const std::vector<TypedWord>& words) {
    return std::any_of(words.begin(), words.end(), [](const TypedWord& word) { return !word.exact; });
}

}  // namespace trovex::recent
